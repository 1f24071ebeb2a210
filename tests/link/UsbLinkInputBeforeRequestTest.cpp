// Input that reached the console before a request went out is never that
// request's reply, however long the USB poll lets it wait: the link, the USB
// control, the tick and the bulk transfers over the fake HID bus and the
// simulated processor.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/ReplyFrames.h"
#include "tests/support/UsbLinkRig.h"

namespace brelix {
namespace {

constexpr std::int32_t kWrite = 0;
constexpr std::int32_t kAskMode = 9;
constexpr std::int32_t kPassword = 8;
constexpr std::int32_t kAnyAddress = 5;
constexpr int kProcessorMode = 3;
// Longest gap tried after the last stray reply has landed: more than the
// slow poll with its slack.
constexpr int kMaxGapMs = 150;

class UsbLinkInputBeforeRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UsbLinkRig>();
    rig_->processor.SetCurrentMode(kProcessorMode);
    rig_->processor.SetReplyFaults([this](std::uint8_t command) { return Fault(command); });
    ASSERT_TRUE(rig_->ConnectAndRead());
  }

  // The replies to the next write's attempts land at these times after its
  // first attempt went out (the first one after its own time-out).
  void AnswerNextWriteAt(std::vector<std::int64_t> landMs) {
    landMs_ = std::move(landMs);
    nextReply_ = 0;
    firstSentMs_ = -1;
  }

  // Sends a write whose first reply comes late and waits until every reply
  // of its attempts has landed. The write ends with the first reply, taken
  // for its last attempt's.
  void WriteAnsweredLate(std::vector<std::int64_t> landMs) {
    const std::int64_t resends = rig_->link.Resends();
    AnswerNextWriteAt(landMs);
    ASSERT_TRUE(rig_->link.SendCommand(kWrite, 0, kAnyAddress));
    ASSERT_EQ(rig_->link.Resends() - resends, static_cast<std::int64_t>(landMs.size()) - 1);
    ASSERT_EQ(nextReply_, landMs.size());
    const std::int64_t lastLands = firstSentMs_ + landMs.back();
    ASSERT_LT(rig_->clock.NowMs(), lastLands);
    rig_->pump.RunFor(lastLands - rig_->clock.NowMs());
  }

  SimulatedProcessor::ReplyFault Fault(std::uint8_t command) {
    if (command != kWrite || nextReply_ >= landMs_.size()) return {};
    const std::int64_t now = rig_->clock.NowMs();
    if (firstSentMs_ < 0) firstSentMs_ = now;
    const std::int64_t land = firstSentMs_ + landMs_[nextReply_++];
    return {SimulatedProcessor::ReplyFault::Kind::kDelay,
            static_cast<int>(land - now - SimulatedProcessor::kDefaultLatencyMs)};
  }

  std::unique_ptr<UsbLinkRig> rig_;
  std::vector<std::int64_t> landMs_;
  std::size_t nextReply_ = 0;
  std::int64_t firstSentMs_ = -1;
};

// A write answered after 700 ms is sent twice; the late first reply ends it
// and the second attempt's reply lands 20 ms later, with nothing waiting.
// A mode read sent any time after that gets the mode, not that stray ack.
TEST_F(UsbLinkInputBeforeRequestTest, StrayAckIsNotTakenForTheNextRequestsReply) {
  for (int gap = 0; gap <= kMaxGapMs; ++gap) {
    SCOPED_TRACE(::testing::Message() << "gap " << gap << " ms");
    WriteAnsweredLate({700, 720});
    rig_->pump.RunFor(gap);
    ASSERT_TRUE(rig_->link.SendCommand(kAskMode, 0, 0));
    const auto reply = rig_->link.ReplyData();
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0], kAskMode);
    EXPECT_EQ(reply[1], kProcessorMode);
    rig_->pump.RunFor(200);
  }
  EXPECT_TRUE(rig_->link.DeviceOnline);
  EXPECT_TRUE(rig_->notifier.Messages().empty());
}

// A write answered after 1300 ms goes out three times and leaves two stray
// acks behind: a password check then still reads the processor's verdict,
// and the mode read after it the mode.
TEST_F(UsbLinkInputBeforeRequestTest, SeveralStrayAcksAreAllSpentBeforeAPasswordCheck) {
  for (int gap = 0; gap <= kMaxGapMs; gap += 3) {
    SCOPED_TRACE(::testing::Message() << "gap " << gap << " ms");
    WriteAnsweredLate({1300, 1310, 1325});
    rig_->pump.RunFor(gap);
    ASSERT_TRUE(rig_->model.PutDigits("1234", 0));
    ASSERT_TRUE(rig_->link.SendCommand(kPassword, 0, 0));
    const auto verdict = rig_->link.ReplyData();
    ASSERT_EQ(verdict.size(), 2u);
    EXPECT_EQ(verdict[0], kPassword);
    EXPECT_EQ(verdict[1], SimulatedProcessor::kAccepted);
    ASSERT_TRUE(rig_->link.SendCommand(kAskMode, 0, 0));
    ASSERT_EQ(rig_->link.ReplyData().size(), 2u);
    EXPECT_EQ(rig_->link.ReplyData()[1], kProcessorMode);
    rig_->pump.RunFor(200);
  }
  EXPECT_TRUE(rig_->notifier.Messages().empty());
}

// A reply comes with more input behind it: two late acks, in its own input
// report or in the reports right behind it, read in the same poll. Two
// commands issued inside the reply's wait are queued behind it. The rest
// of the input in hand is parsed before the next request goes out, so
// neither command takes an ack for its reply: the password check reads the
// processor's verdict and the mode read the mode.
TEST_F(UsbLinkInputBeforeRequestTest,
       StraysThatLandWithAReplyAreNotTakenByTheCommandsQueuedBehind) {
  using Bytes = std::vector<std::uint8_t>;
  constexpr int kLatencyMs = 30;
  const Bytes ack = test::ReplyFrame({kWrite, SimulatedProcessor::kAckByte});
  struct Case {
    const char* name;
    std::vector<Bytes> reports;
  };
  Bytes together = ack;
  for (int stray = 0; stray < 2; ++stray) together.insert(together.end(), ack.begin(), ack.end());
  const Case cases[] = {
      {"in the reply's own input report", {together}},
      {"in the input reports right behind it", {ack, ack, ack}},
  };
  UsbLinkRig& rig = *rig_;
  rig.processor.SetLatencyMs(kLatencyMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.pump.RunFor(200);
    // The write's reply and the strays behind it, in place of its own reply.
    bool faulted = false;
    rig.processor.SetReplyFaults([&](std::uint8_t command) -> SimulatedProcessor::ReplyFault {
      if (command != kWrite || std::exchange(faulted, true)) return {};
      for (const Bytes& report : c.reports) rig.processor.SendRaw(report);
      return {SimulatedProcessor::ReplyFault::Kind::kLose};
    });
    // The password check is issued inside the write's wait, the mode read
    // inside the check's.
    Bytes verdict;
    Bytes mode;
    const auto issueOnce = [&rig](Scheduler::TimerId& id, int afterMs, std::function<void()> send) {
      id = rig.scheduler.AddTimer(
          afterMs,
          [&rig, &id, send] {
            rig.scheduler.SetEnabled(id, false);
            send();
          },
          true);
    };
    Scheduler::TimerId checkTimer = 0;
    Scheduler::TimerId modeTimer = 0;
    issueOnce(checkTimer, 5, [&] {
      ASSERT_TRUE(rig.model.PutDigits("1234", 0));
      if (rig.link.SendCommand(kPassword, 0, 0))
        verdict.assign(rig.link.ReplyData().begin(), rig.link.ReplyData().end());
    });
    issueOnce(modeTimer, 10, [&] {
      if (rig.link.SendCommand(kAskMode, 0, 0))
        mode.assign(rig.link.ReplyData().begin(), rig.link.ReplyData().end());
    });
    ASSERT_TRUE(rig.link.SendCommand(kWrite, 0, kAnyAddress));
    rig.pump.RunFor(200);
    rig.scheduler.RemoveTimer(checkTimer);
    rig.scheduler.RemoveTimer(modeTimer);
    ASSERT_TRUE(faulted);
    EXPECT_EQ(verdict, (Bytes{kPassword, SimulatedProcessor::kAccepted}));
    EXPECT_EQ(mode, (Bytes{kAskMode, kProcessorMode}));
  }
  EXPECT_TRUE(rig.link.DeviceOnline);
  EXPECT_TRUE(rig.notifier.Messages().empty());
}

// A request held for the reply still owed to a last word given up goes out
// as soon as that reply has been read, whatever the phase of the poll: the
// poll keeps its quick pace while the reply is awaited.
TEST_F(UsbLinkInputBeforeRequestTest, ARequestHeldForAnOwedReplyGoesOutWithinAQuickPollOfIt) {
  constexpr int kLateMs = 700;
  UsbLinkRig& rig = *rig_;
  for (int phase = 0; phase <= USB_Comm::kIdlePollIntervalMs; phase += 3) {
    SCOPED_TRACE(::testing::Message() << "phase " << phase << " ms");
    rig.pump.RunFor(200 + phase);
    rig.processor.SetLatencyMs(kLateMs);
    const std::int64_t lockAt = rig.clock.NowMs();
    EXPECT_FALSE(rig.link.SendCommand(kPassword, 0, 2, std::nullopt,
                                      Communications::Delivery::Once));
    rig.processor.SetLatencyMs(SimulatedProcessor::kDefaultLatencyMs);
    const std::size_t frames = rig.processor.ReceivedFrames().size();
    std::int64_t sentAt = -1;
    const Scheduler::TimerId probe = rig.scheduler.AddTimer(
        1,
        [&] {
          if (sentAt < 0 && rig.processor.ReceivedFrames().size() > frames)
            sentAt = rig.clock.NowMs();
        },
        true);
    ASSERT_TRUE(rig.link.SendCommand(kAskMode, 0, 0));
    rig.scheduler.RemoveTimer(probe);
    EXPECT_GE(sentAt, lockAt + kLateMs);
    EXPECT_LE(sentAt, lockAt + kLateMs + USB_Comm::kPollIntervalMs);
    ASSERT_EQ(rig.link.ReplyData().size(), 2u);
    EXPECT_EQ(rig.link.ReplyData()[1], kProcessorMode);
  }
  EXPECT_TRUE(rig.link.DeviceOnline);
  EXPECT_TRUE(rig.notifier.Messages().empty());
}

// An identification that has landed before a request goes out brings the
// link online first, so the request is one of the link's and is answered.
TEST_F(UsbLinkInputBeforeRequestTest, IdentificationWaitingBeforeARequestBringsTheLinkOnline) {
  UsbLinkRig& rig = *rig_;
  rig.supervision.SetOfflineMode(true);
  for (int gap = 0; gap <= 60; gap += 2) {
    SCOPED_TRACE(::testing::Message() << "gap " << gap << " ms");
    rig.link.GoOffline();
    rig.pump.RunFor(200);
    ASSERT_FALSE(rig.link.DeviceOnline);
    const int reads = rig.processor.RequestCount(BulkTransfers::kCloseRead);
    rig.link.SendFrame(rig.SearchFrame());
    rig.pump.RunFor(SimulatedProcessor::kDefaultLatencyMs + gap);
    ASSERT_TRUE(rig.link.SendCommand(kAskMode, 0, 0));
    ASSERT_EQ(rig.link.ReplyData().size(), 2u);
    EXPECT_EQ(rig.link.ReplyData()[1], kProcessorMode);
    EXPECT_TRUE(rig.link.DeviceOnline);
    // The full read that the identification started.
    while (rig.processor.RequestCount(BulkTransfers::kCloseRead) == reads || rig.busy.Busy())
      rig.pump.PumpOnce();
  }
  EXPECT_TRUE(rig.notifier.Messages().empty());
}

}  // namespace
}  // namespace brelix
