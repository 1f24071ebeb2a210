// The password dialog beside slow replies and transfers, through real
// input against the simulated processor. Replies come after the reply
// time-out (700 to 2000 ms): a lock's late "S" never answers a later
// request, a recall or a preset's transfer with the dialog closed during it
// completes, and the dialog stays usable beside a transfer: Escape closes
// it and locks, as the close box does, and it takes typing.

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

// What the user does with the password dialog while a transfer runs.
enum class Beside { Escape, CloseBox, Verify };

struct TransferRow {
  const char* name;
  Start transfer;  // Recall or PresetPages
  int latencyMs;
  Beside beside;
};
void PrintTo(const TransferRow& r, std::ostream* os) { *os << r.name; }

class PasswordDialogBesideATransfer : public ClosingRig,
                                      public ::testing::WithParamInterface<TransferRow> {};

// Once the transfer has had a page answered, the user closes the password
// dialog (Escape or its close box) or proves the keyboard-lock password in
// it. The transfer completes, ending with its closing request, and the
// console's table equals the processor's; a close locks both levels, a
// proof is accepted.
TEST_P(PasswordDialogBesideATransfer, TheTransferCompletesAndTheDialogDoesItsPart) {
  const TransferRow& r = GetParam();
  QPointer<FrmProgramManager> d = OpenPasswordDialog();
  ASSERT_TRUE(d);
  rig->processor.SetLatencyMs(r.latencyMs);
  const int closings = rig->processor.RequestCount(14);
  const std::uint8_t pageCommand = r.transfer == Start::Recall ? 11 : 2;
  const int pagesBefore = rig->processor.RequestCount(pageCommand);
  bool duringTheTransfer = false;
  rig->When(
      [&] {
        return rig->ctx->Busy().Busy() &&
               rig->processor.RequestCount(pageCommand) >= pagesBefore + 2;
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
            Activate(d);
            Enter(d->Text(8), "1234", d->Command(4));
            break;
        }
      });
  Begin(r.transfer, d);
  rig->pump->RunFor(60 * r.latencyMs);
  ASSERT_TRUE(duringTheTransfer);
  EXPECT_FALSE(rig->ctx->Busy().Busy());
  // Sent again after its time-out, maybe, like every request of the read.
  EXPECT_GT(rig->processor.RequestCount(14), closings) << "the read did not end";
  EXPECT_TRUE(rig->notifier.Messages().empty())
      << rig->notifier.Messages().front().text;  // the count messages among them
  EXPECT_TRUE(rig->Link().DeviceOnline);
  EXPECT_EQ(rig->Differences(), std::vector<std::string>{});
  if (r.beside == Beside::Verify) {
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->Option1(0)->isEnabled()) << "the proof made during the transfer was lost";
    const Requests sent = rig->processor.PasswordRequests();
    EXPECT_FALSE(sent.empty());
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const auto& p) {
      return p == std::pair{0, 0};
    })) << Listed(sent);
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
};

INSTANTIATE_TEST_SUITE_P(Rows, PasswordDialogBesideATransfer, ::testing::ValuesIn(kTransferRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix::test
