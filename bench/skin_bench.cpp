// Cost of one redraw of a skinned slider: the background copy, the moving
// parts and the value texts composed into the control's frame, for the
// band strip, the vertical fader, the horizontal slider and the knob.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "model/ValueScales.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "skin/GdiDraw.h"
#include "skin/MScrollBar.h"
#include "skin/SkinImages.h"
#include "skin/SkinModelView.h"

namespace brelix {
namespace {

class StillClock : public Clock {
 public:
  std::int64_t NowMs() const override { return 0; }
};

class PlainModel : public SkinModelView {
 public:
  std::uint8_t ParamHide(int) const override { return 0; }
  bool PerMode(int addr) const override { return addr == 40; }
  int BassAutoControl() const override { return 0; }
  int BassMode() const override { return 1; }
  std::int32_t ParamValue(int) const override { return 0; }
  bool AppClosing() const override { return false; }
};

struct Console {
  StillClock clock;
  Scheduler scheduler{clock};
  PlainModel model;
  ValueScales scales;
  SkinImages images;
  GdiDraw gdi{images, model};
  QWidget parent;
  MScrollBar::Services services{gdi, model, scales, scheduler};
};

Console& Shared() {
  static Console console;
  return console;
}

// Arguments: ScrollBarType, HScrollSize, ValueType, MaxValue.
void BM_SliderRefresh(benchmark::State& state) {
  Console& c = Shared();
  ScrollBarRow row;
  row.scrollBarType = static_cast<int>(state.range(0));
  row.hScrollSize = static_cast<int>(state.range(1));
  row.valueType = static_cast<int>(state.range(2));
  row.maxValue = static_cast<int>(state.range(3));
  std::unique_ptr<MScrollBar> slider(MScrollBar::FromRow(row, c.services, &c.parent));
  slider->SetAddr(40);  // per setting, DISCO current: the orange fill
  slider->SetForceShowFocus(true);
  slider->BkGround_Init(false);
  int step = 0;
  for (auto _ : state) {
    // A drag: every redraw shows a new position.
    slider->SetValue(slider->Value() + ((++step / 40) % 2 ? -1.0f : 1.0f));
    benchmark::DoNotOptimize(slider->Frame().constBits());
  }
}

BENCHMARK(BM_SliderRefresh)
    ->ArgNames({"type", "size", "valuetype", "max"})
    ->Args({1, 0, 15, 360})  // equaliser band strip
    ->Args({0, 0, 10, 150})  // vertical output fader
    ->Args({2, 2, 0, 80})    // horizontal slider
    ->Args({5, 0, 0, 100})   // knob
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brelix

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
