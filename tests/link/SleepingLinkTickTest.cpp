#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "link/BulkTransfers.h"
#include "link/BusyScope.h"
#include "link/Communications.h"
#include "link/LinkSupervision.h"
#include "link/LinkUi.h"
#include "model/GlobalValue.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingTransferUi.h"
#include "tests/support/ReplyFrames.h"
#include "tests/support/SimulatedUsbBus.h"

namespace brelix {
namespace {

// What happens around the console, at virtual milliseconds.
struct Scenario {
  int latencyMs = SimulatedProcessor::kDefaultLatencyMs;
  // The USB control is loaded (sets the phase of its poll).
  int usbStartMs = 0;
  // The curve draws its first frame.
  std::optional<int> blinkStartMs;
  std::optional<int> keepAlivesStopMs;
  std::optional<int> silentFromMs;
  // How long the user leaves each message box open.
  int boxOpenMs = 0;
  // The user chooses (true) or leaves (false) offline mode.
  std::vector<std::pair<int, bool>> offlineMode;
  // A handler sends a parameter write, whatever the link's state.
  std::vector<int> commands;
  // The processor sends its identification unasked.
  std::vector<int> identifications;
  int endMs = 6000;

  std::string Describe() const {
    std::ostringstream s;
    auto opt = [&](const char* name, const std::optional<int>& v) {
      if (v) s << ' ' << name << '=' << *v;
    };
    s << "latency=" << latencyMs << " usbStart=" << usbStartMs << " boxOpen=" << boxOpenMs
      << " end=" << endMs;
    opt("blinkStart", blinkStartMs);
    opt("keepAlivesStop", keepAlivesStopMs);
    opt("silentFrom", silentFromMs);
    for (const auto& [ms, on] : offlineMode) s << " offlineMode(" << ms << ")=" << on;
    for (int ms : commands) s << " command@" << ms;
    for (int ms : identifications) s << " identification@" << ms;
    return s.str();
  }
};

std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The link as the console builds it: the USB control on the fake HID bus
// with the simulated processor, the link, the bulk transfers and the link
// tick, on virtual time. Everything the user or the processor could notice
// goes into one transcript, each line with its millisecond: output reports
// on the wire, message boxes, link states and blink toggles. Large: create
// it on the heap.
class TickRig : public SimulatedUsbBus, private LinkUi {
 public:
  TickRig(const Scenario& s, bool sleep) : scenario_(s) {
    model.InitParamTable();
    supervision.SetSleepWhileSearching(sleep);
    processor.SetLatencyMs(s.latencyMs);
    auto toProcessor = hid.device().onWrite;
    hid.device().onWrite = [this, toProcessor](std::span<const std::uint8_t> report) {
      Note("wire " + Hex(report.subspan(2, std::min<std::size_t>(report[1], report.size() - 2))));
      toProcessor(report);
    };
    notifier.onShow = [this](const MessageRequest& m) {
      Note("box " + m.text);
      pump.RunFor(scenario_.boxOpenMs);
    };
    supervision.SetDrawWaveFrame(
        [this] { Note(model.BlinkPhase ? "blink large" : "blink small"); });
    At(s.usbStartMs, [this] { OpenUsb(); });
    if (s.blinkStartMs) At(*s.blinkStartMs, [this] { model.BlinkTicks = 1; });
    if (s.keepAlivesStopMs)
      At(*s.keepAlivesStopMs, [this] { processor.SetAnswerKeepAlives(false); });
    if (s.silentFromMs) At(*s.silentFromMs, [this] { processor.SetSilent(true); });
    for (const auto& [ms, on] : s.offlineMode) At(ms, [this, on] { SetOfflineMode(on); });
    for (int ms : s.commands) At(ms, [this] { link.SendCommand(0, 0, 2590); });
    for (int ms : s.identifications) At(ms, [this] { processor.SendRaw(Identification()); });
  }
  TickRig(const TickRig&) = delete;
  TickRig& operator=(const TickRig&) = delete;

  // The transcript up to the scenario's end. The last pump may run past
  // it, and how far differs between the two ticks (a sleeping tick's
  // wake-up lands later than the 50 ms tick); what comes after the end is
  // no part of the scenario.
  const std::vector<std::string>& Run() {
    pump.SetLimitMs(scenario_.endMs + 60'000);
    while (clock.NowMs() < scenario_.endMs) pump.PumpOnce();
    std::erase_if(transcript, [this](const std::string& line) {
      return std::stoll(line.substr(0, line.find(' '))) >= scenario_.endMs;
    });
    return transcript;
  }

  // The transcript lines of one kind ("wire FE 09", "box", ...) and their times.
  std::vector<std::int64_t> TimesOf(const std::string& prefix) const {
    std::vector<std::int64_t> times;
    for (const std::string& line : transcript) {
      const std::size_t space = line.find(' ');
      if (line.compare(space + 1, prefix.size(), prefix) == 0)
        times.push_back(std::stoll(line.substr(0, space)));
    }
    return times;
  }

  std::vector<std::string> transcript;

 private:
  void ShowLinkState(bool online, bool offlineMode) override {
    Note("state " + std::to_string(LinkStateOf(online, offlineMode).status));
  }
  void SetToneLabel(int) override {}
  void ResetPagesAfterConnect() override {}

  // As the main window's offline-mode commands do.
  void SetOfflineMode(bool on) { supervision.SetOfflineMode(on); }

  std::vector<std::uint8_t> Identification() const {
    std::vector<std::uint8_t> data(settings.DeviceIdReply.begin(), settings.DeviceIdReply.end());
    data.push_back('1');
    return test::ReplyFrame(data);
  }

  // Runs fn once, from its own timer, at ms.
  void At(int ms, std::function<void()> fn) {
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = scheduler.AddTimer(
        std::max(1, ms),
        [this, id, fn = std::move(fn)] {
          scheduler.SetEnabled(*id, false);
          fn();
        },
        true);
  }

  void Note(const std::string& what) {
    transcript.push_back(std::to_string(clock.NowMs()) + " " + what);
  }

  Scenario scenario_;

 public:
  GlobalValue model;
  RecordingNotifier notifier;
  Communications link{model, scheduler, pump, usb, notifier, *this, settings};
  RecordingTransferUi transferUi;
  CountingUndoHistory undo;
  BusyState busy{transferUi};
  BulkTransfers transfers{model, link, pump, notifier, busy, transferUi, undo};
  LinkSupervision supervision{link, transfers, model, scheduler, busy, transferUi};
};

struct Runs {
  std::unique_ptr<TickRig> sleeping;
  std::unique_ptr<TickRig> steady;
};

// The scenario once with the sleeping tick and once with a tick that never
// sleeps; the transcripts must match line for line.
Runs RunBoth(const Scenario& s, const std::string& name) {
  Runs runs{std::make_unique<TickRig>(s, true), std::make_unique<TickRig>(s, false)};
  const std::vector<std::string>& a = runs.sleeping->Run();
  const std::vector<std::string>& b = runs.steady->Run();
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia != a.end() || ib != b.end()) {
    const std::size_t at = static_cast<std::size_t>(ia - a.begin());
    std::ostringstream s2;
    s2 << name << ": " << s.Describe() << "\nfirst difference at line " << at << '\n';
    const std::size_t from = at > 3 ? at - 3 : 0;
    for (std::size_t i = from; i < at + 4; ++i) {
      s2 << "  sleeping: " << (i < a.size() ? a[i] : "-")
         << "\n  steady:   " << (i < b.size() ? b[i] : "-") << '\n';
    }
    ADD_FAILURE() << s2.str();
  }
  return runs;
}

// A loss found inside a tick (the keep-alive check, or a full read whose
// requests go unanswered): the ticks that run inside the open loss box
// search, and the tick that found the loss moves its counts only after
// them. The search keeps the pace of the 50 ms tick, every 500 ms from the
// tick after the loss box opened.
TEST(SleepingLinkTickTest, ALossFoundInsideATickKeepsTheSearchOnTheFiftyMillisecondTick) {
  struct Case {
    const char* name;
    std::optional<int> keepAlivesStopMs;
    std::optional<int> silentFromMs;
    // The search frames after the last loss box.
    std::vector<std::int64_t> searches;
  };
  const Case cases[] = {
      // Found again by the first search, lost again 5.05 s later.
      {"keep-alive answers stopped", 3000, std::nullopt, {13'500}},
      {"processor silent", std::nullopt, 3000, {8000, 8500, 9000, 9500}},
      // The identification at 505 ms; the read's page requests go unanswered.
      {"full read fails", std::nullopt, 560, {6000, 6500, 7000, 7500, 8000, 8500, 9000, 9500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.blinkStartMs = 100;
    s.keepAlivesStopMs = c.keepAlivesStopMs;
    s.silentFromMs = c.silentFromMs;
    s.boxOpenMs = 350;
    s.endMs = 9600;
    if (c.keepAlivesStopMs) s.endMs = 14'200;
    const Runs runs = RunBoth(s, c.name);
    const std::vector<std::int64_t> boxes = runs.sleeping->TimesOf("box");
    ASSERT_FALSE(boxes.empty());
    std::vector<std::int64_t> searches;
    for (std::int64_t t : runs.sleeping->TimesOf("wire FE FA"))
      if (t > boxes.back()) searches.push_back(t);
    EXPECT_EQ(searches, c.searches) << "loss box at " << boxes.back();
  }
}

// The processor's identification is read in the same millisecond as a tick
// the sleeping tick would skip (1250 ms: the blink falls at 1200 and 1400,
// the search at 1500): that tick starts the full read, as the 50 ms tick
// does, and the read's first request goes at the next wake-up.
TEST(SleepingLinkTickTest, AnIdentificationReadAtASkippedTickStartsTheReadAtThatTick) {
  Scenario s;
  s.blinkStartMs = 0;
  // The first search's answer arrives at 1250 ms, as the USB poll reads.
  s.latencyMs = 750;
  s.endMs = 2500;
  const Runs runs = RunBoth(s, "identification at a skipped tick");
  EXPECT_EQ(runs.sleeping->TimesOf("state 1"), std::vector<std::int64_t>{1250});
  const std::vector<std::int64_t> asks = runs.sleeping->TimesOf("wire FE 09");
  ASSERT_FALSE(asks.empty());
  EXPECT_EQ(asks.front(), 1300);
}

// The user chooses offline mode and leaves it again while the tick sleeps:
// the tick that passed in offline mode restarts the search count, as the
// 50 ms tick's does.
TEST(SleepingLinkTickTest, OfflineModeChosenAndLeftWhileTheTickSleepsRestartsTheSearchCount) {
  Scenario s;
  s.blinkStartMs = 0;
  s.silentFromMs = 0;
  s.offlineMode = {{1010, true}, {1060, false}};
  s.endMs = 2100;
  const Runs runs = RunBoth(s, "offline mode during a sleep");
  EXPECT_EQ(runs.sleeping->TimesOf("wire FE FA"),
            (std::vector<std::int64_t>{500, 1000, 1550, 2050}));
}

// Random scenarios, each run with the sleeping tick and with a tick that
// never sleeps. A failure names the seed and the scenario.
Scenario RandomScenario(std::mt19937& rng) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](int percent) { return uniform(1, 100) <= percent; };
  Scenario s;
  s.endMs = uniform(4000, 12'000);
  const int latencies[] = {0, 1, 2, 5, 49, 50, 51, 99, 100, 101};
  s.latencyMs = chance(50) ? latencies[uniform(0, 9)] : uniform(0, 700);
  s.usbStartMs = chance(30) ? 0 : uniform(0, 49);
  if (chance(85)) s.blinkStartMs = uniform(0, 3000);
  if (chance(40)) s.keepAlivesStopMs = uniform(500, s.endMs);
  // Now and then while the full read runs, so that it fails.
  if (chance(20)) s.silentFromMs = chance(50) ? uniform(500, 1500) : uniform(0, s.endMs);
  s.boxOpenMs = chance(30) ? 0 : uniform(0, 3000);
  bool on = false;
  for (int n = chance(40) ? uniform(1, 4) : 0, at = 0; n > 0; --n) {
    at += uniform(1, 1500);
    on = !on;
    s.offlineMode.emplace_back(at, on);
  }
  for (int n = chance(50) ? uniform(1, 4) : 0; n > 0; --n)
    s.commands.push_back(uniform(1, s.endMs));
  for (int n = chance(50) ? uniform(1, 3) : 0; n > 0; --n)
    s.identifications.push_back(uniform(1, s.endMs));
  return s;
}

TEST(SleepingLinkTickTest, RandomScenariosCrossTheWireAsWithTheFiftyMillisecondTick) {
  // A longer run, or another range of seeds, from the environment.
  const auto env = [](const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<std::uint32_t>(std::stoul(text))
                                            : fallback;
  };
  const std::uint32_t firstSeed = env("BRELIX_TICK_FIRST_SEED", 20'261'214);
  const std::uint32_t scenarios = env("BRELIX_TICK_SCENARIOS", 1000);
  for (std::uint32_t i = 0; i < scenarios && !HasFailure(); ++i) {
    const std::uint32_t seed = firstSeed + i;
    std::mt19937 rng(seed);
    RunBoth(RandomScenario(rng), "seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace brelix
