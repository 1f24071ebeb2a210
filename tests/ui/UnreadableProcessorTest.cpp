// A processor whose settings cannot be read, through the whole console: the
// real window offscreen, the USB control on the fake HID bus, the simulated
// processor, a minute of virtual time, every message box held open for two
// seconds while the event loop runs, as a user reading it would.

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/ConsoleRig.h"
#include "tests/ui/UserInput.h"

namespace brelix::test {
namespace {

constexpr std::int64_t kRunMs = 60'000;
constexpr std::int64_t kBoxOpenMs = 2000;
constexpr std::int64_t kUnpluggedMs = 1000;
constexpr std::uint8_t kSearch = 0xFA;
constexpr std::int64_t kNever = -1;
constexpr int kUser2 = 4;
constexpr int kUnknownMode = 8;
constexpr std::string_view kConnected = "Brelix_Series - Connected";
constexpr std::string_view kOfflineMode = "Brelix_Series - Offline mode";

// The processor is pulled out and plugged in again a second later, then in
// this mode and answering the mode request so.
struct Replug {
  std::int64_t atMs;
  int mode;
  bool identifiesForMode;
};

// The processor: its current mode; whether it answers each mode request
// with its identification alone; every how many ms it announces itself
// unasked (0: never).
struct Processor {
  int mode;
  bool identifiesForMode;
  int announceEveryMs;
};

// After the minute: the messages shown, requests the processor got, how
// often the caption turned to Connected, and the caption at the end.
struct Outcome {
  std::vector<std::string_view> messages;
  int modeRequests;
  int searches;
  int pageReads;
  int connects;
  std::string_view caption;
};

struct UnreadableRow {
  const char* name;
  Processor processor;
  // When the user chooses "offline mode" from the Device menu (kNever: not).
  std::int64_t userOfflineAtMs;
  std::vector<Replug> replugs;
  Outcome outcome;
};
void PrintTo(const UnreadableRow& r, std::ostream* os) { *os << r.name; }

// Every caption the window takes, in order.
class CaptionLog : public QObject {
 public:
  explicit CaptionLog(QWidget& window) : window_(window) { window_.installEventFilter(this); }
  ~CaptionLog() override { window_.removeEventFilter(this); }
  CaptionLog(const CaptionLog&) = delete;
  CaptionLog& operator=(const CaptionLog&) = delete;

  int Count(std::string_view caption) const {
    int n = 0;
    for (const std::string& c : captions_) n += c == caption ? 1 : 0;
    return n;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::WindowTitleChange)
      captions_.push_back(window_.windowTitle().toStdString());
    return false;
  }

 private:
  QWidget& window_;
  std::vector<std::string> captions_;
};

// Runs fn once, ms from now, from a timer of the console (inside whatever
// wait or message box runs then), as the processor's side acts.
void After(ConsoleRig& rig, std::int64_t ms, std::function<void()> fn) {
  Scheduler& s = rig.ctx->Sched();
  auto id = std::make_shared<Scheduler::TimerId>();
  *id = s.AddTimer(
      static_cast<int>(ms),
      [&s, id, fn = std::move(fn)] {
        s.SetEnabled(*id, false);
        fn();
      },
      true);
}

class UnreadableProcessor : public ::testing::TestWithParam<UnreadableRow> {};

// A processor that cannot be read is set aside once, whatever it answers to
// the mode request, and stays aside through its own identifications until
// it is plugged in again; offline mode the user chooses meanwhile is the
// user's own, and no re-plug leaves it.
TEST_P(UnreadableProcessor, IsSetAsideOnceUntilPluggedInAgain) {
  const UnreadableRow& row = GetParam();
  const Outcome& want = row.outcome;
  auto rig = std::make_unique<ConsoleRig>();
  FrmEQ& w = rig->W();
  CaptionLog captions(w);
  SimulatedProcessor& processor = rig->processor;
  processor.SetCurrentMode(row.processor.mode);
  bool identifies = row.processor.identifiesForMode;
  processor.SetReplyFaults([&](std::uint8_t command) -> SimulatedProcessor::ReplyFault {
    if (command != BulkTransfers::kAskMode || !identifies) return {};
    processor.SendIdentification();
    return {SimulatedProcessor::ReplyFault::Kind::kLose};
  });
  rig->notifier.onShow = [&](const MessageRequest&) { rig->pump->RunFor(kBoxOpenMs); };
  if (row.processor.announceEveryMs > 0)
    rig->ctx->Sched().AddTimer(
        row.processor.announceEveryMs, [&] { processor.SendIdentification(); }, true);
  for (const Replug& r : row.replugs) {
    After(*rig, r.atMs, [&rig] { rig->bus.Unplug(rig->hid.device()); });
    After(*rig, r.atMs + kUnpluggedMs, [&rig, &identifies, r] {
      rig->processor.SetCurrentMode(r.mode);
      identifies = r.identifiesForMode;
      rig->bus.Plug(rig->hid.device());
    });
  }
  const std::int64_t end = rig->clock.NowMs() + kRunMs;
  if (row.userOfflineAtMs != kNever) {
    if (row.userOfflineAtMs > 0) rig->pump->RunFor(row.userOfflineAtMs);
    ChooseFromBar(*rig, w.cmdDevice, w.cmdOfflineMode);
  }
  rig->pump->RunFor(end - rig->clock.NowMs());

  std::vector<std::string_view> texts;
  for (const MessageRequest& m : rig->notifier.Messages()) {
    texts.push_back(m.text);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  }
  EXPECT_EQ(texts, want.messages);
  EXPECT_EQ(processor.RequestCount(BulkTransfers::kAskMode), want.modeRequests);
  EXPECT_EQ(processor.RequestCount(kSearch), want.searches);
  EXPECT_EQ(processor.RequestCount(BulkTransfers::kReadPage), want.pageReads);
  EXPECT_EQ(captions.Count(kConnected), want.connects);
  EXPECT_EQ(w.windowTitle().toStdString(), want.caption);
  // The window is usable and says the same as the caption.
  EXPECT_TRUE(w.isEnabled());
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  const bool offline = want.caption == kOfflineMode;
  EXPECT_EQ(w.cmdConnectStatus->Value(), offline ? 2 : 1);
  EXPECT_EQ(w.cmdOfflineMode->isChecked(), rig->Link().OfflineMode());
  if (want.caption == kConnected) {
    EXPECT_TRUE(rig->Differences().empty());
  }
}

constexpr std::string_view kUnreadable = BulkTransfers::kModeUnknownMessage;
// Pages of a full read: five of the mode, two common ones.
constexpr int kFullRead = 7;

constexpr bool kIdentifies = true;
constexpr int kEveryFiveSeconds = 5000;
const std::vector<UnreadableRow> kRows = {
    {"ModeRepliesAreIdentifications",
     {3, kIdentifies, 0},
     kNever,
     {},
     {{kUnreadable}, 3, 1, 0, 1, kOfflineMode}},
    {"ModeRepliesAreIdentificationsPluggedInAgainStillSo",
     {3, kIdentifies, 0},
     kNever,
     {{30'000, 3, kIdentifies}},
     {{kUnreadable, kUnreadable}, 6, 2, 0, 2, kOfflineMode}},
    {"UnknownModeThenUnaskedIdentifications",
     {kUnknownMode, false, kEveryFiveSeconds},
     kNever,
     {},
     {{kUnreadable}, 3, 1, 0, 1, kOfflineMode}},
    {"UnknownModeUnaskedIdentificationsThenPluggedInAgainInUser2",
     {kUnknownMode, false, kEveryFiveSeconds},
     kNever,
     {{32'000, kUser2, false}},
     {{kUnreadable}, 4, 2, kFullRead, 2, kConnected}},
    {"UserChoosesOfflineModeWhileSetAsideThenReplugs",
     {kUnknownMode, false, 0},
     10'000,
     {{20'000, kUser2, false}, {35'000, kUser2, false}, {48'000, kUser2, false}},
     {{kUnreadable}, 3, 1, 0, 1, kOfflineMode}},
    // The user's own offline mode: an identification still brings the link
    // up and the processor is read.
    {"UsersOwnOfflineModeTakesAnUnaskedIdentification",
     {kUser2, false, kEveryFiveSeconds},
     0,
     {},
     {{}, 1, 0, kFullRead, 1, kConnected}},
};

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableProcessor, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix::test
