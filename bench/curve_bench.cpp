// Cost of the curve's response rows: a full page refresh and the step of a
// drag (one band's row plus the sum), at three picture widths; and of the
// picture: a full frame and a drag step with its frame, at two sizes.

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

#include "curve/CurveModule.h"
#include "curve/qt/CurveRenderer.h"
#include "link/BusyScope.h"
#include "link/ParamSender.h"
#include "platform/Clock.h"
#include "skin/GdiDraw.h"
#include "skin/GlobalValueSkinView.h"

#include "curve/DrawWaves.h"
#include "curve/FilterCalc.h"
#include "curve/SectionKernel.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

constexpr int kPageMic = 1;
constexpr int kPageSub = 7;

// Sections as designed (a cascade of n counts n) and sections evaluated
// (a cascade is evaluated once and added n times).
struct SectionCount {
  int designed = 0;
  int evaluated = 0;
};

SectionCount CountSections(const DrawWaves& dw, int page) {
  SectionCount n;
  for (int b = 0; b < dw.Bands.sInfo.Count; ++b) {
    const BandInfo& band = dw.Bands.sInfo.Bands[b];
    if (band.Bypass != kFalse) continue;
    if (band.Kind == kKindEqBand) {
      ++n.designed;
      ++n.evaluated;
    } else if (band.Freq != 0 && band.Freq != kFreqIndexMax) {
      n.designed += CascadeFor(page, band.Value).sections;
      ++n.evaluated;
    }
  }
  return n;
}

void SetCounters(benchmark::State& state, double sectionColumns, double evaluatedColumns) {
  using benchmark::Counter;
  state.counters["ns/sect/col"] =
      Counter(sectionColumns, Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["ns/eval/col"] =
      Counter(evaluatedColumns, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void FullPage(benchmark::State& state, int page) {
  GlobalValue gv;
  gv.InitParamTable();
  DrawWaves dw(gv);
  const int columns = static_cast<int>(state.range(0));
  dw.SetPictureSize(columns + 45, 400);
  const CurveContext ctx{page, 0};
  dw.DrawPageWave(ctx, false);  // sine cache, as after the first refresh
  for (auto _ : state) {
    dw.DrawPageWave(ctx, false);
    benchmark::DoNotOptimize(dw.Rows.TotalResp(columns / 2));
  }
  const SectionCount n = CountSections(dw, page);
  state.counters["sections"] = n.designed;
  SetCounters(state, static_cast<double>(n.designed) * columns,
              static_cast<double>(n.evaluated) * columns);
}

void BM_FullPageMic(benchmark::State& state) { FullPage(state, kPageMic); }
void BM_FullPageSub(benchmark::State& state) { FullPage(state, kPageSub); }

// A drag on the Mic page: the selected band's row and the sum of all 17.
void BM_DragStepMic(benchmark::State& state) {
  GlobalValue gv;
  gv.InitParamTable();
  DrawWaves dw(gv);
  const int columns = static_cast<int>(state.range(0));
  dw.SetPictureSize(columns + 45, 400);
  const CurveContext ctx{kPageMic, 0};
  dw.DrawPageWave(ctx, false);
  BandInfo& band = dw.Bands.sInfo.Bands[7];
  int step = 0;
  for (auto _ : state) {
    band.Value = 200 + (step++ & 63);  // a new gain per move, as in a drag
    dw.CalcBandResponse(band, ctx);
    dw.SumBandResponses();
    benchmark::DoNotOptimize(dw.Rows.TotalResp(columns / 2));
  }
  SetCounters(state, columns, columns);
}

// One section alone (a 1 kHz peaking band): the kernel this processor runs
// and the four-lane baseline of processors without AVX2.
void Section(benchmark::State& state, bool baseline) {
  const int columns = static_cast<int>(state.range(0));
  CurveGeometry g;
  g.SetSize(columns + 45, 400);
  ResponseRows rows;
  rows.Resize(columns);
  rows.BuildSineCache(g);
  const std::size_t padded = static_cast<std::size_t>(columns + kSectionBlock);
  std::vector<float> phi(padded), phi2(padded), row(padded);
  for (int c = 0; c < columns; ++c) {
    phi[c] = rows.PhiTable(c);
    phi2[c] = rows.Phi2Table(c);
  }
  const SectionTerms t = SectionTerms::From(FilterCalc::Peaking_Coefs(1000, 48000, 0, 1.0, 6.0));
  for (auto _ : state) {
    if (baseline) {
      AccumulateSectionBaseline(t, phi.data(), phi2.data(), row.data(), columns, 1);
    } else {
      AccumulateSection(t, phi.data(), phi2.data(), row.data(), columns, 1);
    }
    benchmark::ClobberMemory();
  }
  SetCounters(state, columns, columns);
}

void BM_Section(benchmark::State& state) { Section(state, false); }
void BM_SectionBaseline(benchmark::State& state) { Section(state, true); }

// The Mic page's picture, offline, with the embedded skin.
class PictureBench {
 public:
  PictureBench(int w, int h, int selected = 7) {
    gv.InitParamTable();
    renderer.PictureBackground_Init(w, h);
    curve.Context.CurrentPage = kPageMic;
    curve.DrawPageWave(false);
    curve.Editor.SelectBand(selected);
  }

  class StillClock : public Clock {
   public:
    std::int64_t NowMs() const override { return 0; }
  };
  class Offline : public ParamSender {
   public:
    bool Online() const override { return false; }
    bool SendParam(std::int32_t) override { return false; }
    bool SendParamFor(std::int32_t, std::int32_t) override { return false; }
  };

  GlobalValue gv;
  StillClock clock;
  Scheduler scheduler{clock};
  Offline sender;
  NullUndoPoints undo;
  NullBusyUi busyUi;
  BusyState busy{busyUi};
  CurveModule curve{CurveServices{gv, scheduler, sender, undo, busy}};
  SkinImages images;
  GlobalValueSkinView view{gv, [] { return false; }};
  GdiDraw draw{images, view};
  CurveRenderer renderer{curve, draw};
  NullCurveSliders sliders;
  bool attached = (curve.Attach(sliders, renderer), true);
};

// A full frame: the other bands' curves on the background copy, then the
// selected band's fill and curve, the total, the markers and the labels.
// With band 2 selected (1), its labels at their usual place would stand
// over the high-pass's marker: the frame finds them another place.
void CurveFrame(benchmark::State& state, int w, int h, int selected) {
  auto bench = std::make_unique<PictureBench>(w, h, selected);
  for (auto _ : state) {
    bench->renderer.DrawOtherBandCurves();
    bench->renderer.DrawWaveFrame();
    benchmark::DoNotOptimize(bench->renderer.Frame().constBits());
  }
}

// One move of a drag: the band's row, the sum and the frame.
void CurveDragStep(benchmark::State& state, int w, int h) {
  auto bench = std::make_unique<PictureBench>(w, h);
  BandEditor& editor = bench->curve.Editor;
  const CurveGeometry& g = bench->curve.Waves.Geometry;
  const float x = g.FreqToX(1000);
  int step = 0;
  for (auto _ : state) {
    editor.DragSelectedBand(x, static_cast<float>(g.WaveZeroDbY - 40 + (step++ & 63)), false);
    bench->renderer.DrawWaveFrame();
    benchmark::DoNotOptimize(bench->renderer.Frame().constBits());
  }
}

void RegisterPictureBenchmarks() {
  for (const auto& [w, h] : {std::pair{1000, 300}, std::pair{1850, 600}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    benchmark::RegisterBenchmark(("BM_CurveFrame/" + size).c_str(), CurveFrame, w, h, 7)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_CurveFrameLabelsBesideMarkers/" + size).c_str(), CurveFrame,
                                 w, h, 1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_CurveDragStep/" + size).c_str(), CurveDragStep, w, h)
        ->Unit(benchmark::kMicrosecond);
  }
}

BENCHMARK(BM_FullPageMic)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_FullPageSub)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_DragStepMic)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_Section)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_SectionBaseline)->Arg(955)->Arg(1850)->Arg(3770);

}  // namespace
}  // namespace brelix

// The picture benchmarks draw text: they need a GUI application, on the
// offscreen platform unless another is asked for.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  brelix::RegisterPictureBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
