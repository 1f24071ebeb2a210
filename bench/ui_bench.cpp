// Start-up and page changes of the console, offscreen, without a processor.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "platform/HidBackend.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtNotifier.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"

namespace {

// No processor is plugged in.
class NoDevices : public brelix::HidBackend {
 public:
  std::vector<std::string> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
  std::unique_ptr<Device> Open(const std::string&) override { return nullptr; }
};

struct Console {
  explicit Console(const QString& folder)
      : ctx({clock,
             [](brelix::Scheduler& s) -> std::unique_ptr<brelix::EventPump> {
               return std::make_unique<brelix::QtEventPump>(s);
             },
             notifier, hid, folder, folder}) {}
  brelix::QtClock clock;
  brelix::QtNotifier notifier;
  NoDevices hid;
  brelix::ConsoleContext ctx;
};

// Context, window, first painted frame.
void BM_StartUp(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    auto console = std::make_unique<Console>(dir.path());
    auto window = std::make_unique<brelix::FrmEQ>(console->ctx, 1080);
    window->show();
    const QPixmap frame = window->grab();
    benchmark::DoNotOptimize(frame.cacheKey());
    state.PauseTiming();
    window.reset();
    console.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// A page change: hide, capture, show, refresh, curve; then the frame is
// painted.
void BM_ChangePage(benchmark::State& state) {
  QTemporaryDir dir;
  Console console(dir.path());
  brelix::FrmEQ window(console.ctx, 1080);
  window.show();
  window.grab();
  const int page = static_cast<int>(state.range(0));
  for (auto _ : state) {
    window.cmdPage_Click(page);
    const QPixmap frame = window.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
  }
}
BENCHMARK(BM_ChangePage)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
