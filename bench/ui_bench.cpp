// Start-up and page changes of the console, offscreen, without a processor.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

#include "platform/HidBackend.h"
#include "platform/hidapi/HidapiBackend.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtSchedulerDriver.h"
#include "ui/ConsoleContext.h"
#include "ui/FrmEQ.h"
#include "ui/RunningConsole.h"

namespace {

// No processor is plugged in.
class NoDevices : public brelix::HidBackend {
 public:
  std::vector<std::string> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
  void ForgetEnumeration() override {}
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

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the event loop for settleMs, then for measureMs, and reports the CPU
// the whole process (every thread) used over the second span as a
// percentage of one core, and returns the span's wall time. CPU time, not wall time: other work on
// the machine does not count.
// Counts the paint events of every widget and the pixels they cover.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      const QRect r = static_cast<QPaintEvent*>(event)->rect();
      pixels += static_cast<long long>(r.width()) * r.height();
      if (std::getenv("BRELIX_BENCH_PAINTS") != nullptr)
        std::fprintf(stderr, "paint %s %d,%d %dx%d\n", watched->metaObject()->className(), r.x(),
                     r.y(), r.width(), r.height());
    }
    return false;
  }
  long long paints = 0;
  long long pixels = 0;
};

double MeasureIdle(benchmark::State& state, brelix::ConsoleContext& ctx,
                   const brelix::QtSchedulerDriver& driver,
                   const std::function<void()>& measuring = {}, int settleMs = 2000,
                   int measureMs = 10000) {
  QEventLoop loop;
  QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu0 = ProcessCpuSeconds();
  const long long arms0 = driver.Arms();
  PaintCounter painted;
  qApp->installEventFilter(&painted);
  if (measuring) measuring();
  const auto wall0 = std::chrono::steady_clock::now();
  QTimer::singleShot(measureMs, &loop, &QEventLoop::quit);
  loop.exec();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  qApp->removeEventFilter(&painted);
  state.SetIterationTime(wall);
  state.counters["paints_per_s"] = static_cast<double>(painted.paints) / wall;
  state.counters["painted_pixels_per_s"] = static_cast<double>(painted.pixels) / wall;
  state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
  // Each arm of the driver's timer is one wake-up of the event loop.
  state.counters["timer_wakeups_per_s"] = static_cast<double>(driver.Arms() - arms0) / wall;
  state.counters["online"] = ctx.Link().DeviceOnline ? 1 : 0;
  return wall;
}

// The running console as main() builds it, on the real HID back end with no
// processor plugged in, left alone: searching, blinking, polling. Reports
// the CPU the whole process (every thread) used over 10 s of wall time after
// 2 s to settle, as a percentage of one core.
void BM_IdleConsole(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    brelix::QtClock clock;
    brelix::HidapiBackend backend;
    brelix::RunningConsole console({clock, backend, dir.path(), dir.path()});
    console.Start();
    MeasureIdle(state, console.Context(), console.Driver());
    console.Stop();
  }
}
BENCHMARK(BM_IdleConsole)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// --- one slider edit against the simulated processor --------------------------

#include "tests/support/FakeHidBackend.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/SimulatedProcessorHid.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace {

// The console on virtual time with the simulated processor on the fake HID
// bus, answering at once: what is measured is the console's own work.
struct SimulatedConsole {
  explicit SimulatedConsole(const QString& folder)
      : ctx({clock,
             [this](brelix::Scheduler& s) -> std::unique_ptr<brelix::EventPump> {
               auto p = std::make_unique<brelix::VirtualPump>(clock, s);
               pump = p.get();
               return p;
             },
             notifier, bus, folder, folder}) {
    processor.SetLatencyMs(0);
  }
  brelix::VirtualClock clock;
  brelix::RecordingNotifier notifier;
  brelix::FakeHidBackend bus;
  brelix::SimulatedProcessor processor{clock};
  brelix::SimulatedProcessorHid hid{bus, processor, clock};
  brelix::VirtualPump* pump = nullptr;
  brelix::ConsoleContext ctx;
};

// From the fader's Scroll to the processor's acknowledgement of its send.
void BM_SliderEditRoundTrip(benchmark::State& state) {
  QTemporaryDir dir;
  auto console = std::make_unique<SimulatedConsole>(dir.path());
  brelix::FrmEQ window(console->ctx, 1080);
  window.show();
  while (!(console->ctx.Link().DeviceOnline && console->processor.RequestCount(14) > 0 &&
           !console->ctx.Busy().Busy()))
    console->pump->PumpOnce();
  brelix::MScrollBar* fader = window.MyScrollBar[1];
  const std::size_t before = console->processor.ParamWrites().size();
  float v = 10;
  for (auto _ : state) {
    v = v == 10 ? 11 : 10;
    fader->SetValue(v);
    emit fader->Scroll();
  }
  const auto sent = console->processor.ParamWrites().size() - before;
  if (sent != static_cast<std::size_t>(state.iterations())) state.SkipWithError("edit not sent");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SliderEditRoundTrip)->Unit(benchmark::kMicrosecond);

// The running console as main() builds it, connected to the simulated
// processor behind the fake HID back end, on real time and the real Qt
// scheduler driver, left alone: keep-alives every second, the USB poll, the
// reopen twice a second, the curve's blink. The platform is the
// environment's (offscreen unless QT_QPA_PLATFORM says otherwise). Waits
// for the connection and the full read, then measures as BM_IdleConsole.
void BM_IdleConsoleConnected(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    brelix::QtClock clock;
    brelix::FakeHidBackend bus;
    brelix::SimulatedProcessor processor{clock};
    brelix::SimulatedProcessorHid hid{bus, processor, clock};
    brelix::RunningConsole console({clock, bus, dir.path(), dir.path()});
    brelix::ConsoleContext& ctx = console.Context();
    console.Start();
    const auto ready = [&] {
      return ctx.Link().DeviceOnline && processor.RequestCount(14) > 0 && !ctx.Busy().Busy();
    };
    QEventLoop connecting;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &connecting, [&] {
      if (ready()) connecting.quit();
    });
    check.start(50);
    QTimer::singleShot(20000, &connecting, &QEventLoop::quit);
    connecting.exec();
    check.stop();
    if (!ctx.Link().DeviceOnline) {
      state.SkipWithError("the simulated processor was not found");
      break;
    }
    // The pace on the wire: one keep-alive a second.
    int keepAlives = 0;
    const double wall = MeasureIdle(state, ctx, console.Driver(),
                                    [&] { keepAlives = processor.KeepAlivesReceived(); });
    state.counters["keep_alives_per_s"] = (processor.KeepAlivesReceived() - keepAlives) / wall;
    if (!ctx.Link().DeviceOnline) state.SkipWithError("the link was lost while idle");
    console.Stop();
  }
}
BENCHMARK(BM_IdleConsoleConnected)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
