// The password dialog beside slow replies and transfers, through real
// input against the simulated processor. Replies come after the reply
// time-out (650 to 2000 ms): a lock's late "S" never answers a later
// request, two proofs, the second clicked inside the first's wait, each get
// the processor's own answer, a recall or a preset's transfer with the
// dialog closed during it completes, and the dialog stays usable beside a
// transfer: Escape closes it and locks, as the close box does, it takes
// typing, and its proofs and changes get their own answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "link/BulkTransfers.h"
#include "tests/ui/ClosingRig.h"

namespace brelix::test {
namespace {

constexpr const char* kWrongPassword = "密码错误！";

int CountOf(const std::vector<MessageRequest>& messages, const std::string& text) {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                        [&](const MessageRequest& m) { return m.text == text; }));
}

struct ReopenRow {
  const char* name;
  int latencyMs;
  Way way;
};
void PrintTo(const ReopenRow& r, std::ostream* os) { *os << r.name; }

class WrongPasswordAfterAReopen : public ClosingRig,
                                  public ::testing::WithParamInterface<ReopenRow> {};

// The dialog closed with nothing out: its two locks go out, each answered
// only after its time-out. Reopened at once, a wrong keyboard-lock password
// is refused: no lock's late "S" passes for the processor's answer.
TEST_P(WrongPasswordAfterAReopen, StaysRefused) {
  const ReopenRow& r = GetParam();
  QPointer<FrmProgramManager> first = OpenPasswordDialog();
  ASSERT_TRUE(first);
  rig->processor.SetLatencyMs(r.latencyMs);
  Close(r.way, first);
  ASSERT_FALSE(first && first->isVisible());
  QPointer<FrmProgramManager> again = OpenPasswordDialog();
  ASSERT_TRUE(again);
  ASSERT_NE(again.data(), first.data());
  Enter(again->Text(8), "9999", again->Command(4));
  rig->pump->RunFor(4 * r.latencyMs);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->Option1(0)->isEnabled()) << "the wrong password was taken as accepted";
  EXPECT_FALSE(again->Option1(1)->isEnabled());
  EXPECT_EQ(CountOf(rig->notifier.Messages(), kWrongPassword), 1);
  const Requests sent = rig->processor.PasswordRequests();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Requests(sent.begin(), sent.begin() + 3), (Requests{{0, 2}, {2, 2}, {0, 0}}));
  EXPECT_TRUE(rig->Link().DeviceOnline);
}

INSTANTIATE_TEST_SUITE_P(Latencies, WrongPasswordAfterAReopen,
                         ::testing::Values(ReopenRow{"Escape700ms", 700, Way::Escape},
                                           ReopenRow{"Escape1000ms", 1000, Way::Escape},
                                           ReopenRow{"CloseBox1000ms", 1000, Way::CloseBox},
                                           ReopenRow{"Escape2000ms", 2000, Way::Escape},
                                           ReopenRow{"CloseBox2000ms", 2000, Way::CloseBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// One proof: the keyboard-lock password (level 0) or the administrator's
// (level 2), right or wrong.
struct Proof {
  int level;
  bool right;
};
constexpr Proof kKeyLockRight{0, true};
constexpr Proof kKeyLockWrong{0, false};
constexpr Proof kAdminRight{2, true};
constexpr Proof kAdminWrong{2, false};

struct TwoProofsRow {
  const char* name;
  int latencyMs;
  Proof first;
  Proof second;
};
void PrintTo(const TwoProofsRow& r, std::ostream* os) { *os << r.name; }

class TwoProofsInOneWait : public ClosingRig, public ::testing::WithParamInterface<TwoProofsRow> {
 protected:
  void Prove(FrmProgramManager* d, const Proof& p) {
    if (p.level == 0)
      Enter(d->Text(8), p.right ? "1234" : "9999", d->Command(4));
    else
      Enter(d->Text(9), p.right ? "654321" : "999999", d->Command(5));
  }
  // What the proof's row unlocked: its options, and for the administrator
  // also both change rows.
  static std::vector<QWidget*> Unlocked(FrmProgramManager* d, int level) {
    if (level == 0) return {d->Option1(0), d->Option1(1)};
    return {d->Option2(0), d->Option2(1), d->Text(2), d->Text(3), d->Text(4),
            d->Command(6), d->Text(5),    d->Text(6), d->Text(7), d->Command(7)};
  }
};

// Both passwords are set in the processor. One proof is clicked, and the
// other 100 ms later, inside the first's wait; every reply comes after the
// time-out. Each row shows what its own password deserves: its options
// enabled, or "密码错误！" once; and the first proof's frames all went out
// before the second's.
TEST_P(TwoProofsInOneWait, EachShowsItsOwnAnswer) {
  const TwoProofsRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  rig->processor.SetLatencyMs(r.latencyMs);
  const std::int64_t secondAt = rig->clock.NowMs() + 100;
  bool secondClicked = false;
  rig->When([&] { return rig->clock.NowMs() >= secondAt; },
            [&] {
              secondClicked = rig->Link().ReplyWaitActive();
              Prove(d, r.second);
            });
  Prove(d, r.first);
  rig->pump->RunFor(4 * r.latencyMs);
  ASSERT_TRUE(secondClicked) << "the second proof did not come inside the first's wait";
  ASSERT_TRUE(d);
  for (const Proof& p : {r.first, r.second}) {
    SCOPED_TRACE(p.level == 0 ? "keyboard lock" : "administrator");
    for (QWidget* w : Unlocked(d, p.level))
      EXPECT_EQ(w->isEnabled(), p.right) << w->metaObject()->className();
  }
  ASSERT_EQ(rig->notifier.Messages().size(), 1u);
  EXPECT_EQ(rig->notifier.Messages()[0].text, kWrongPassword);
  const Requests sent = rig->processor.PasswordRequests();
  const auto firstEnd = std::find_if(sent.begin(), sent.end(), [&](const auto& q) {
    return q != std::pair{r.first.level, 0};
  });
  EXPECT_NE(firstEnd, sent.begin());
  EXPECT_TRUE(firstEnd != sent.end() && std::all_of(firstEnd, sent.end(),
                                                    [&](const auto& q) {
                                                      return q == std::pair{r.second.level, 0};
                                                    }))
      << Listed(sent);
  EXPECT_TRUE(rig->Link().DeviceOnline);
}

constexpr TwoProofsRow kTwoProofsRows[] = {
    {"KeyLockRightThenAdminWrong650ms", 650, kKeyLockRight, kAdminWrong},
    {"AdminWrongThenKeyLockRight650ms", 650, kAdminWrong, kKeyLockRight},
    {"AdminRightThenKeyLockWrong650ms", 650, kAdminRight, kKeyLockWrong},
    {"KeyLockWrongThenAdminRight650ms", 650, kKeyLockWrong, kAdminRight},
    {"KeyLockRightThenAdminWrong1000ms", 1000, kKeyLockRight, kAdminWrong},
    {"AdminWrongThenKeyLockRight1000ms", 1000, kAdminWrong, kKeyLockRight},
    {"AdminRightThenKeyLockWrong1000ms", 1000, kAdminRight, kKeyLockWrong},
    {"KeyLockWrongThenAdminRight1000ms", 1000, kKeyLockWrong, kAdminRight},
    {"KeyLockRightThenAdminWrong1300ms", 1300, kKeyLockRight, kAdminWrong},
    {"AdminWrongThenKeyLockRight1300ms", 1300, kAdminWrong, kKeyLockRight},
    {"AdminRightThenKeyLockWrong1300ms", 1300, kAdminRight, kKeyLockWrong},
    {"KeyLockWrongThenAdminRight1300ms", 1300, kKeyLockWrong, kAdminRight},
    {"KeyLockRightThenAdminWrong2000ms", 2000, kKeyLockRight, kAdminWrong},
    {"AdminWrongThenKeyLockRight2000ms", 2000, kAdminWrong, kKeyLockRight},
    {"AdminRightThenKeyLockWrong2000ms", 2000, kAdminRight, kKeyLockWrong},
    {"KeyLockWrongThenAdminRight2000ms", 2000, kKeyLockWrong, kAdminRight},
};

INSTANTIATE_TEST_SUITE_P(Latencies, TwoProofsInOneWait, ::testing::ValuesIn(kTwoProofsRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What the user does with the password dialog while a transfer runs.
enum class Beside { Escape, CloseBox, Verify, VerifyWrong, ChangeKeyLock };
// When: once two page frames went out (the first page's second copy, at
// replies this late), or as a page after the first goes out for the first
// time, so that the user's request waits behind a page sent only once (for
// a preset: a page written, or a page read back).
enum class When { SecondPageFrame, APagesFirstCopy, AReadBackPagesFirstCopy };

struct TransferRow {
  const char* name;
  Start transfer;  // Recall or PresetPages
  int latencyMs;
  Beside beside;
  When when = When::SecondPageFrame;
  // What the processor acknowledges writes with: a stray acknowledgement
  // in "S" would pass for an accepted password.
  std::uint8_t ack = SimulatedProcessor::kAckByte;
};
void PrintTo(const TransferRow& r, std::ostream* os) { *os << r.name; }

class PasswordDialogBesideATransfer : public ClosingRig,
                                      public ::testing::WithParamInterface<TransferRow> {};

// During the transfer the user closes the password dialog (Escape or its
// close box), proves the keyboard-lock password in it (right or wrong) or
// changes that password (the administrator's proven before). The transfer
// completes, ending with its closing request, and the console's table
// equals the processor's; a close locks both levels, and a proof or change
// shows the processor's own answer.
TEST_P(PasswordDialogBesideATransfer, TheTransferCompletesAndTheDialogDoesItsPart) {
  const TransferRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  if (r.beside == Beside::ChangeKeyLock) {
    Enter(d->Text(9), "654321", d->Command(5));
    ASSERT_TRUE(d->Command(7)->isEnabled());
  }
  const std::size_t passwordFramesBefore = rig->processor.PasswordRequests().size();
  rig->processor.SetLatencyMs(r.latencyMs);
  rig->processor.SetAckByte(r.ack);
  const int closings = rig->processor.RequestCount(14);
  const std::uint8_t pageCommand = r.transfer == Start::Recall ? 11 : 2;
  const int pagesBefore = rig->processor.RequestCount(pageCommand);
  // The preset's pages are read back with command 1.
  const std::uint8_t watched = r.when == When::AReadBackPagesFirstCopy ? 1 : pageCommand;
  const int watchedBefore = rig->processor.RequestCount(watched);
  // The transfer's latest such frame is the first to name its page.
  const auto onAPagesFirstCopy = [&] {
    const auto frames = rig->processor.FramesWithCommand(watched);
    if (frames.size() < static_cast<std::size_t>(watchedBefore) + 2) return false;
    const auto page = [](const Bytes& f) { return std::pair{f[3], f[4]}; };
    return std::none_of(frames.begin() + watchedBefore, frames.end() - 1,
                        [&](const Bytes& f) { return page(f) == page(frames.back()); });
  };
  bool duringTheTransfer = false;
  rig->When(
      [&] {
        if (!rig->ctx->Busy().Busy()) return false;
        if (r.when != When::SecondPageFrame) return onAPagesFirstCopy();
        return rig->processor.RequestCount(pageCommand) >= pagesBefore + 2;
      },
      [&] {
        duringTheTransfer = true;
        switch (r.beside) {
          case Beside::Escape:
            Close(Way::Escape, d);
            break;
          case Beside::CloseBox:
            Close(Way::CloseBox, d);
            break;
          case Beside::Verify:
          case Beside::VerifyWrong:
            Activate(d);
            Enter(d->Text(8), r.beside == Beside::Verify ? "1234" : "9999", d->Command(4));
            break;
          case Beside::ChangeKeyLock:
            Activate(d);
            d->Text(5)->setText("1234");
            d->Text(6)->setText("4321");
            Enter(d->Text(7), "4321", d->Command(7));
            break;
        }
      });
  Begin(r.transfer, d);
  rig->pump->RunFor(60 * r.latencyMs);
  ASSERT_TRUE(duringTheTransfer);
  EXPECT_FALSE(rig->ctx->Busy().Busy());
  // Sent again after its time-out, maybe, like every request of the read.
  EXPECT_GT(rig->processor.RequestCount(14), closings) << "the read did not end";
  // The count messages would be among them.
  std::vector<std::string> messages;
  for (const MessageRequest& m : rig->notifier.Messages()) messages.push_back(m.text);
  std::vector<std::string> expected;
  if (r.beside == Beside::VerifyWrong) expected = {kWrongPassword};
  if (r.beside == Beside::ChangeKeyLock) expected = {"密码修改成功！"};
  EXPECT_EQ(messages, expected);
  EXPECT_TRUE(rig->Link().DeviceOnline);
  EXPECT_EQ(rig->Differences(), std::vector<std::string>{});
  const Requests all = rig->processor.PasswordRequests();
  const Requests sent(all.begin() + static_cast<std::ptrdiff_t>(passwordFramesBefore), all.end());
  if (r.beside == Beside::Verify || r.beside == Beside::VerifyWrong ||
      r.beside == Beside::ChangeKeyLock) {
    ASSERT_TRUE(d);
    const bool granted = r.beside == Beside::Verify;
    EXPECT_EQ(d->Option1(0)->isEnabled(), granted) << "not the processor's answer to the proof";
    EXPECT_EQ(d->Option1(1)->isEnabled(), granted);
    const std::pair<int, int> request{0, r.beside == Beside::ChangeKeyLock ? 1 : 0};
    EXPECT_FALSE(sent.empty());
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [&](const auto& p) { return p == request; }))
        << Listed(sent);
    if (r.beside == Beside::ChangeKeyLock) {
      EXPECT_EQ(rig->processor.Password(0), (Bytes{4, 3, 2, 1}));
    }
  } else {
    EXPECT_FALSE(d && d->isVisible());
    EXPECT_EQ(RuleBroken(rig->processor.PasswordRequests(), true), "");
  }
}

constexpr TransferRow kTransferRows[] = {
    {"RecallEscape700ms", Start::Recall, 700, Beside::Escape},
    {"RecallCloseBox800ms", Start::Recall, 800, Beside::CloseBox},
    {"RecallEscape1000ms", Start::Recall, 1000, Beside::Escape},
    {"RecallCloseBox2000ms", Start::Recall, 2000, Beside::CloseBox},
    {"RecallVerify1000ms", Start::Recall, 1000, Beside::Verify},
    {"PresetOpenEscape700ms", Start::PresetPages, 700, Beside::Escape},
    {"PresetOpenCloseBox1000ms", Start::PresetPages, 1000, Beside::CloseBox},
    {"PresetOpenEscape2000ms", Start::PresetPages, 2000, Beside::Escape},
    {"PresetOpenVerify800ms", Start::PresetPages, 800, Beside::Verify},
    {"RecallVerifyOnAFirstCopy1000ms", Start::Recall, 1000, Beside::Verify, When::APagesFirstCopy},
    {"RecallVerifyWrongOnAFirstCopy1300ms", Start::Recall, 1300, Beside::VerifyWrong,
     When::APagesFirstCopy},
    {"RecallChangeOnAFirstCopy2000ms", Start::Recall, 2000, Beside::ChangeKeyLock,
     When::APagesFirstCopy},
    {"PresetOpenVerifyOnAFirstCopy650ms", Start::PresetPages, 650, Beside::Verify,
     When::APagesFirstCopy},
    {"PresetOpenVerifyWrongOnAFirstCopy1000ms", Start::PresetPages, 1000, Beside::VerifyWrong,
     When::APagesFirstCopy, 'S'},
    {"PresetOpenVerifyWrongOnAFirstCopy2000ms", Start::PresetPages, 2000, Beside::VerifyWrong,
     When::APagesFirstCopy, 'S'},
    {"PresetOpenChangeOnAFirstCopy1000ms", Start::PresetPages, 1000, Beside::ChangeKeyLock,
     When::APagesFirstCopy},
    {"PresetOpenVerifyWrongOnAReadBackCopy1000ms", Start::PresetPages, 1000, Beside::VerifyWrong,
     When::AReadBackPagesFirstCopy},
    {"PresetOpenVerifyOnAReadBackCopy1300ms", Start::PresetPages, 1300, Beside::Verify,
     When::AReadBackPagesFirstCopy},
};

INSTANTIATE_TEST_SUITE_P(Rows, PasswordDialogBesideATransfer, ::testing::ValuesIn(kTransferRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix::test
