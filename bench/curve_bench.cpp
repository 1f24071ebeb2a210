// Cost of the curve's response rows: a full page refresh and the step of a
// drag (one band's row plus the sum), at three picture widths.

#include <benchmark/benchmark.h>

#include <vector>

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

BENCHMARK(BM_FullPageMic)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_FullPageSub)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_DragStepMic)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_Section)->Arg(955)->Arg(1850)->Arg(3770);
BENCHMARK(BM_SectionBaseline)->Arg(955)->Arg(1850)->Arg(3770);

}  // namespace
}  // namespace brelix

BENCHMARK_MAIN();
