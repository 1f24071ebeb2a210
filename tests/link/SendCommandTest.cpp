#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/Communications.h"
#include "tests/support/LinkHarness.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SendCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<LinkHarness>();
    h_->Connect();
    ASSERT_TRUE(link().DeviceOnline);
    h_->processor.SetCurrentMode(4);
  }

  Communications& link() { return h_->link; }
  SimulatedProcessor& processor() { return h_->processor; }
  std::int64_t Now() const { return h_->clock.NowMs(); }
  Bytes Reply() const { return Bytes(h_->link.ReplyData().begin(), h_->link.ReplyData().end()); }

  // Runs fn once, delayMs from now, from a scheduler timer (an event handled
  // inside whatever wait is running then).
  void After(int delayMs, std::function<void()> fn) {
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = h_->scheduler.AddTimer(
        delayMs,
        [this, id, fn] {
          h_->scheduler.SetEnabled(*id, false);
          fn();
        },
        true);
  }

  std::unique_ptr<LinkHarness> h_;
};

TEST_F(SendCommandTest, ReplyEndsTheWaitAndCarriesItsData) {
  const std::int64_t start = Now();
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{9, 4}));
  EXPECT_EQ(Now() - start, SimulatedProcessor::kDefaultLatencyMs);
  EXPECT_FALSE(link().ReplyPending());
  EXPECT_FALSE(link().ReplyWaitActive());

  // A page of block 3 comes back in three input reports.
  EXPECT_TRUE(link().SendCommand(11, 2, 768));
  EXPECT_EQ(Reply(), processor().PageData(2, 3));
  EXPECT_EQ(Reply().size(), 176u);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

TEST_F(SendCommandTest, RepliesSplitIntoSmallReportsAreAssembled) {
  processor().SetSplitSize(5);
  EXPECT_TRUE(link().SendCommand(11, 1, 256));
  EXPECT_EQ(Reply(), processor().PageData(1, 1));
}

TEST_F(SendCommandTest, SilentProcessorGivesNineAttemptsThenOneMessageAndOffline) {
  link().Log.SetCommLogOn(true);
  processor().SetSilent(true);
  const std::size_t framesBefore = processor().ReceivedFrames().size();
  const std::int64_t start = Now();

  EXPECT_FALSE(link().SendCommand(9, 0, 0));

  EXPECT_EQ(Now() - start, 9 * 600);
  EXPECT_EQ(processor().ReceivedFrames().size() - framesBefore, 9u);
  EXPECT_EQ(CountOf(link().Log.CommLogText(), "\r\n发送: FE,09,23,23,23,09,23,23,BF"), 9);
  ASSERT_EQ(h_->notifier.Messages().size(), 1u);
  const MessageRequest& m = h_->notifier.Messages()[0];
  EXPECT_EQ(m.text, "Connection for data transmission timed out. The device is disconnected.");
  EXPECT_EQ(m.title, "Brelix_Series");
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  EXPECT_EQ(m.buttons, MsgButtons::Ok);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_EQ(h_->ui.caption, "Brelix_Series - Disconnected");
  EXPECT_EQ(h_->ui.connectStatus.back(), 0);
  EXPECT_EQ(h_->ui.statusTexts.back(), "已连断开连接");
  EXPECT_TRUE(link().ReplyData().empty());
  EXPECT_FALSE(link().ReplyPending());
}

TEST_F(SendCommandTest, CommandSentOfflineIsTriedOnceSilently) {
  link().DeviceOnline = false;
  const std::size_t framesBefore = processor().ReceivedFrames().size();
  const std::int64_t start = Now();

  // The processor answers, but an offline link takes no reply.
  EXPECT_FALSE(link().SendCommand(0, 0, 5));

  EXPECT_EQ(Now() - start, 600);
  EXPECT_EQ(processor().ReceivedFrames().size() - framesBefore, 1u);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  EXPECT_EQ(h_->ui.caption, "Brelix_Series - Disconnected");
}

TEST_F(SendCommandTest, LinkLostDuringTheWaitFailsAtOnceWithoutASecondMessage) {
  processor().SetSilent(true);
  const std::int64_t start = Now();
  After(100, [this] {
    // What link supervision does when the keep-alives stop.
    h_->notifier.Show(Communications::kTimeoutMessage, MsgIcon::Exclamation);
    link().GoOffline();
    link().AbandonReplies();
  });
  EXPECT_FALSE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Now() - start, 100);
  EXPECT_EQ(h_->notifier.Messages().size(), 1u);
}

TEST_F(SendCommandTest, ClosingEndsEveryWaitAtOnceWithoutAMessage) {
  processor().SetSilent(true);
  link().AppClosing = true;
  const std::size_t framesBefore = processor().ReceivedFrames().size();
  const std::int64_t start = Now();
  EXPECT_FALSE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(processor().ReceivedFrames().size() - framesBefore, 9u);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  EXPECT_FALSE(link().DeviceOnline);
}

TEST_F(SendCommandTest, NestedCommandsEachGetTheirOwnReply) {
  processor().SetLatencyMs(100);
  bool innerOk = false;
  Bytes inner;
  After(20, [&] {
    EXPECT_TRUE(link().ReplyWaitActive());
    innerOk = link().SendCommand(9, 0, 0);
    inner = Reply();
  });
  const bool outerOk = link().SendCommand(11, 2, 768);

  EXPECT_TRUE(outerOk);
  EXPECT_TRUE(innerOk);
  EXPECT_EQ(Reply(), processor().PageData(2, 3));
  EXPECT_EQ(inner, (Bytes{9, 4}));
  const auto& frames = processor().ReceivedFrames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[frames.size() - 2][1], 11);
  EXPECT_EQ(frames.back()[1], 9);
  EXPECT_FALSE(link().ReplyWaitActive());
}

TEST_F(SendCommandTest, OuterRetryResendsItsOwnFrameAfterANestedCommand) {
  processor().SetLatencyMs(10);
  processor().DropNextRequests(1);  // the outer request is lost once
  const std::size_t before = processor().ReceivedFrames().size();
  Bytes inner;
  After(20, [&] {
    EXPECT_TRUE(link().SendCommand(9, 0, 0));
    inner = Reply();
  });
  EXPECT_TRUE(link().SendCommand(11, 2, 768));

  EXPECT_EQ(Reply(), processor().PageData(2, 3));
  EXPECT_EQ(inner, (Bytes{9, 4}));
  const auto& frames = processor().ReceivedFrames();
  ASSERT_EQ(frames.size() - before, 3u);
  EXPECT_EQ(frames[before][1], 11);
  EXPECT_EQ(frames[before + 1][1], 9);
  EXPECT_EQ(frames[before + 2], frames[before]);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

TEST_F(SendCommandTest, ShortReplyNeverShowsAnOlderReplysBytes) {
  ASSERT_TRUE(h_->model.PutDigits("1234", 0));
  ASSERT_TRUE(link().SendCommand(8, 0, 0));
  ASSERT_EQ(Reply(), (Bytes{8, 'S'}));

  processor().SetShortData(1);
  ASSERT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{9})) << "byte 1 must not be the old 'S'";

  processor().SetSilent(true);
  link().DeviceOnline = false;
  EXPECT_FALSE(link().SendCommand(9, 0, 0));
  EXPECT_TRUE(link().ReplyData().empty());
}

TEST_F(SendCommandTest, PasswordDigitsGoOnTheWireButNeverIntoTheLog) {
  link().Log.SetCommLogOn(true);
  ASSERT_TRUE(h_->model.PutDigits("1234", 0));
  ASSERT_TRUE(link().SendCommand(8, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{8, 'S'})) << "the processor saw the real digits";
  EXPECT_NE(link().Log.CommLogText().find("发送: FE,08,00,00,00,0B,**,**,**,**,**"),
            std::string::npos);
  EXPECT_EQ(link().Log.CommLogText().find("01,02,03,04"), std::string::npos);
  EXPECT_TRUE(std::all_of(h_->model.PwdDigits.begin(), h_->model.PwdDigits.end(),
                          [](std::uint8_t d) { return d == 0; }));

  // Change the administrator password: old 654321, new 111111.
  ASSERT_TRUE(h_->model.PutDigits("654321", 0));
  ASSERT_TRUE(h_->model.PutDigits("111111", 6));
  ASSERT_TRUE(link().SendCommand(8, 2, 1));
  EXPECT_EQ(Reply(), (Bytes{8, 'S'}));
  EXPECT_EQ(processor().Password(2), (Bytes{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(link().Log.CommLogText().find("06,05,04,03,02,01"), std::string::npos);

  // A wrong password is answered, but not with "S".
  ASSERT_TRUE(h_->model.PutDigits("9999", 0));
  ASSERT_TRUE(link().SendCommand(8, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{8, 'F'}));
}

TEST_F(SendCommandTest, ValueOutsideBaseTwoFiftySendsNothing) {
  h_->model.ParamTable.At(kSlotSing, 2590).Value = 62500;
  const std::size_t sentBefore = h_->transport.Sent().size();
  const std::int64_t start = Now();
  EXPECT_FALSE(link().SendCommand(0, 0, 2590));
  EXPECT_EQ(h_->transport.Sent().size(), sentBefore);
  EXPECT_EQ(Now(), start);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

TEST_F(SendCommandTest, BadChecksumsFailTheCommandAndAreLoggedOnlyWhileTheLogIsOn) {
  processor().SetBadChecksums(true);
  EXPECT_FALSE(link().SendCommand(14, 0, 0));
  EXPECT_EQ(link().Log.CommLogText(), "");

  processor().SetBadChecksums(false);
  h_->Connect();
  ASSERT_TRUE(link().DeviceOnline);
  processor().SetBadChecksums(true);
  link().Log.SetCommLogOn(true);
  EXPECT_FALSE(link().SendCommand(14, 0, 0));
  EXPECT_EQ(CountOf(link().Log.CommLogText(), "\r\n数据校验失败！"), 9);
}

TEST_F(SendCommandTest, CommandZeroSendsTheCurrentSettingsValue) {
  h_->model.BassMode = 1;
  ParamSlot& disco = h_->model.ParamTable.At(kSlotDisco, 5);
  h_->model.ParamTable.At(kSlotSing, 5).Kind = kKindPlain;
  disco.Value = 300;
  ASSERT_TRUE(link().SendCommand(0, 0, 5));
  ASSERT_FALSE(processor().ParamWrites().empty());
  const SimulatedProcessor::ParamWrite& w = processor().ParamWrites().back();
  EXPECT_EQ(w.selector, 1);
  EXPECT_EQ(w.address, 5);
  EXPECT_EQ(w.data, (Bytes{1, 50}));
}

}  // namespace
}  // namespace brelix
