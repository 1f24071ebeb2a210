#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/CommandFrame.h"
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

// The message box runs the event loop: by the time it shows, the link is
// offline and every waiting command has failed, so nothing inside the box
// sees a link that is still up or waits on a dead processor.
TEST_F(SendCommandTest, FailedCommandTakesTheLinkDownBeforeItsMessageShows) {
  processor().SetSilent(true);
  struct Inside {
    bool online;
    bool pending;
    std::string caption;
    std::vector<bool> nestedResults;
  };
  std::vector<Inside> inside;
  std::vector<bool> nestedResults;
  h_->notifier.onShow = [&](const MessageRequest&) {
    inside.push_back({link().DeviceOnline, link().ReplyPending(), h_->ui.caption, nestedResults});
  };
  for (int i = 0; i < 2; ++i)
    After(100 + i, [&] { nestedResults.push_back(link().SendCommand(14, 0, 0)); });
  const std::size_t before = processor().ReceivedFrames().size();
  const std::int64_t start = Now();

  EXPECT_FALSE(link().SendCommand(9, 0, 0));

  ASSERT_EQ(inside.size(), 1u) << "one message for the lost link";
  EXPECT_FALSE(inside[0].online);
  EXPECT_FALSE(inside[0].pending);
  EXPECT_EQ(inside[0].caption, "Brelix_Series - Disconnected");
  EXPECT_EQ(nestedResults, (std::vector<bool>{false, false}));
  // The outer command's retries go before the nested commands, and nine
  // requests in a row without a reply mean the processor is gone: the
  // nested ones, still waiting their turn, fail with it unsent.
  EXPECT_EQ(processor().ReceivedFrames().size() - before, 9u);
  EXPECT_EQ(processor().FramesWithCommand(9).size(), 9u);
  EXPECT_EQ(processor().FramesWithCommand(14).size(), 0u);
  EXPECT_EQ(Now() - start, 9 * 600);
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

// Whether a command may be tried again is settled when it goes out: the
// processor identifying itself during the wait does not make a command sent
// offline a command of the new link, and its failure leaves that link up.
TEST_F(SendCommandTest, CommandSentOfflineStaysTriedOnceWhenTheProcessorIdentifiesDuringItsWait) {
  for (const int identifyAtMs : {1, 300, 597}) {
    SCOPED_TRACE(identifyAtMs);
    h_ = std::make_unique<LinkHarness>();
    ASSERT_FALSE(link().DeviceOnline);
    After(identifyAtMs, [&] { link().SendFrame(h_->SearchFrame()); });
    const std::int64_t start = Now();

    EXPECT_FALSE(link().SendCommand(9, 0, 0));

    EXPECT_EQ(Now() - start, 600);
    EXPECT_EQ(processor().RequestCount(9), 1);
    EXPECT_TRUE(link().DeviceOnline);
    EXPECT_EQ(h_->ui.caption, "Brelix_Series - Connected");
    EXPECT_TRUE(h_->notifier.Messages().empty());
    // The next command belongs to the link and gets its own reply.
    EXPECT_TRUE(link().SendCommand(9, 0, 0));
    EXPECT_EQ(processor().RequestCount(9), 2);
  }
}

// Requests that went unanswered while offline say nothing about the
// processor that answers after connecting: its first lost request is
// simply retried.
TEST_F(SendCommandTest, UnansweredRequestsWhileOfflineDoNotCountAgainstTheNextLink) {
  link().DeviceOnline = false;
  processor().SetSilent(true);
  for (int i = 0; i < Communications::kMaxAttempts; ++i) EXPECT_FALSE(link().SendCommand(9, 0, 0));
  processor().SetSilent(false);
  h_->Connect();
  ASSERT_TRUE(link().DeviceOnline);
  processor().DropNextRequests(1);
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// A reply due in the very millisecond its time-out fires: an event loop
// may take either first. Taken first, the reply ends the wait; the time-out
// first, the request goes again and the reply, arriving just after, ends
// that attempt. Either way the command gets its own data, and the answer to
// the second attempt, arriving when nothing waits, is taken for no request.
TEST_F(SendCommandTest, ReplyAndTimeOutInTheSameMillisecond) {
  struct Case {
    const char* name;
    bool timeOutFirst;
    int requests;
    std::int64_t resends;
  };
  const Case cases[] = {{"reply first", false, 1, 0}, {"time-out first", true, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h_ = std::make_unique<LinkHarness>();
    h_->Connect();
    ASSERT_TRUE(link().DeviceOnline);
    h_->pump.SetTimersFirst(c.timeOutFirst);
    processor().SetCurrentMode(4);
    processor().SetLatencyMs(Communications::kReplyTimeoutMs);
    const std::int64_t start = Now();

    EXPECT_TRUE(link().SendCommand(9, 0, 0));

    EXPECT_EQ(Now() - start, Communications::kReplyTimeoutMs);
    EXPECT_EQ(Reply(), (Bytes{9, 4}));
    EXPECT_EQ(processor().RequestCount(9), c.requests);
    EXPECT_EQ(link().Resends(), c.resends);
    // Every answer is in; the next command is answered by its own reply.
    h_->pump.RunFor(2 * Communications::kReplyTimeoutMs);
    processor().SetLatencyMs(SimulatedProcessor::kDefaultLatencyMs);
    EXPECT_TRUE(link().SendCommand(11, 1, 256));
    EXPECT_EQ(Reply(), processor().PageData(1, 1));
    EXPECT_TRUE(link().DeviceOnline);
    EXPECT_TRUE(h_->notifier.Messages().empty());
  }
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
  // Sent once: nobody awaits a reply, so nothing is sent again.
  EXPECT_EQ(processor().ReceivedFrames().size() - framesBefore, 1u);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  EXPECT_FALSE(link().DeviceOnline);
}

// Frames withheld while a request of theirs waits: the one on the wire is
// not sent again (its command fails at once; its frame keeps the wire for
// a time-out), one queued behind it never goes out, nor does one issued
// while withheld; a last word issued then goes out once, after them.
TEST_F(SendCommandTest, WithheldFramesGoOutNoMoreAndALastWordFollowsThem) {
  processor().SetLatencyMs(800);
  h_->model.PutDigits("1234", 0);
  std::optional<Communications::Withholding> withheld;
  bool queued = true;
  bool issued = true;
  std::vector<std::pair<int, int>> onTheWireAt650;
  After(50, [&] {
    h_->model.PutDigits("654321", 0);
    queued = link().SendCommand(8, 2, 0);
  });
  After(100, [&] {
    withheld.emplace(link().Withhold(&CommandFrame::OpensPasswordLevel));
    issued = link().SendCommand(8, 0, 1);
    link().SendCommand(8, 0, 2, std::nullopt, Communications::Delivery::Once);
  });
  After(650, [&] { onTheWireAt650 = processor().PasswordRequests(); });
  EXPECT_FALSE(link().SendCommand(8, 0, 0));
  h_->pump.RunFor(5000);
  // The withdrawn verify held the wire for a time-out from its withdrawal.
  EXPECT_EQ(onTheWireAt650, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_FALSE(queued);
  EXPECT_FALSE(issued);
  EXPECT_EQ(processor().PasswordRequests(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}}));
  EXPECT_EQ(link().Resends(), 0);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  // Withheld no longer: a proof goes out again.
  withheld.reset();
  processor().SetLatencyMs(2);
  h_->model.PutDigits("1234", 0);
  EXPECT_TRUE(link().SendCommand(8, 0, 0));
}

// A last word queued behind a request that fails goes out once all the
// same, after the link is lost, and is not tried again; and while closing
// it goes out though the link is down.
TEST_F(SendCommandTest, ALastWordGoesOutOnceThroughALostLinkAndWhileClosing) {
  processor().SetSilent(true);
  bool lockDone = false;
  // Issued inside the last attempt's wait: still queued when the link is lost.
  After(8 * Communications::kReplyTimeoutMs + 10, [&] {
    link().SendCommand(8, 0, 2, std::nullopt, Communications::Delivery::Once);
    lockDone = true;
  });
  EXPECT_FALSE(link().SendCommand(9, 0, 0));
  h_->pump.RunFor(2000);
  EXPECT_TRUE(lockDone);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_EQ(processor().RequestCount(9), 9);
  EXPECT_EQ(processor().PasswordRequests(), (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(processor().ReceivedFrames().back()[1], 8);
  EXPECT_EQ(h_->notifier.Messages().size(), 1u);

  link().AppClosing = true;
  EXPECT_FALSE(link().SendCommand(8, 2, 2, std::nullopt, Communications::Delivery::Once));
  EXPECT_EQ(processor().PasswordRequests(), (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
}

// Replies later than the time-out: a reply still owed to a frame that went
// out before (a last word given up, the first copy of a request sent again)
// never ends the wait of the request after it, which gets its own reply.
TEST_F(SendCommandTest, AReplyOwedToAnEarlierFrameNeverAnswersTheNextRequest) {
  using Once = Communications::Delivery;
  for (const int latency : {700, 1000, 2000}) {
    SCOPED_TRACE("latency " + std::to_string(latency));
    processor().SetLatencyMs(latency);
    // Both levels locked (accepted, "S", but only after the time-out),
    // then a wrong keyboard-lock password.
    EXPECT_FALSE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
    EXPECT_FALSE(link().SendCommand(8, 2, 2, std::nullopt, Once::Once));
    h_->model.PutDigits("9999", 0);
    ASSERT_TRUE(link().SendCommand(8, 0, 0));
    EXPECT_EQ(Reply(), (Bytes{8, SimulatedProcessor::kRejected}));
    // A page read sent twice or more (its first reply came after the
    // time-out), then the next page.
    ASSERT_TRUE(link().SendCommand(11, 4, 0));
    EXPECT_EQ(Reply(), processor().PageData(4, 0));
    ASSERT_TRUE(link().SendCommand(11, 4, 256));
    EXPECT_EQ(Reply(), processor().PageData(4, 1));
    ASSERT_TRUE(link().SendCommand(14, 0, 0));
    EXPECT_EQ(Reply(), (Bytes{14, SimulatedProcessor::kAckByte}));
    EXPECT_TRUE(link().DeviceOnline);
    h_->pump.RunFor(3 * latency);
  }
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// An owed reply that never comes holds the next request for a bounded
// time only: kOwedReplyMs after a last word given up, and after a request
// answered on its second copy, as long again as that answer took after the
// first copy (plus a margin).
TEST_F(SendCommandTest, AnOwedReplyThatNeverComesHoldsTheNextRequestForABoundedTime) {
  using Once = Communications::Delivery;
  int lose = 0;
  processor().SetReplyFaults([&](std::uint8_t) {
    using Fault = SimulatedProcessor::ReplyFault;
    return lose-- > 0 ? Fault{Fault::Kind::kLose, 0} : Fault{};
  });
  // When the next frame reaches the processor, watched from a timer that
  // runs inside the wait.
  std::int64_t sentAt = -1;
  const auto watchFor = [&](std::size_t frames) {
    sentAt = -1;
    return h_->scheduler.AddTimer(
        1,
        [&, frames] {
          if (sentAt < 0 && processor().ReceivedFrames().size() >= frames) sentAt = Now();
        },
        true);
  };

  lose = 1;
  const std::int64_t lockAt = Now();
  EXPECT_FALSE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
  Scheduler::TimerId probe = watchFor(processor().ReceivedFrames().size() + 1);
  ASSERT_TRUE(link().SendCommand(9, 0, 0));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(sentAt, lockAt + Communications::kOwedReplyMs);
  EXPECT_EQ(Reply(), (Bytes{9, 4}));

  // The first reply lost: the second copy is answered 602 ms after the
  // first went out, and the next request waits that long after it.
  lose = 1;
  const std::int64_t firstAt = Now();
  ASSERT_TRUE(link().SendCommand(11, 4, 768));
  EXPECT_EQ(Reply(), processor().PageData(4, 3));
  const std::int64_t took = Now() - firstAt;
  EXPECT_EQ(took, Communications::kReplyTimeoutMs + SimulatedProcessor::kDefaultLatencyMs);
  probe = watchFor(processor().ReceivedFrames().size() + 1);
  ASSERT_TRUE(link().SendCommand(9, 0, 0));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(sentAt,
            firstAt + Communications::kReplyTimeoutMs + took + Communications::kOwedMarginMs);
  EXPECT_EQ(Reply(), (Bytes{9, 4}));
  EXPECT_EQ(link().Resends(), 1);
  EXPECT_TRUE(h_->notifier.Messages().empty());

  // Answered only on its eighth copy, more than kOwedReplyMs after the
  // first: the seven copies before it are owed as long after the last as
  // the answer took after the first (plus the margin), since a processor
  // that slow would answer each of them that late.
  lose = 7;
  const std::int64_t eighthAt = Now() + 7 * Communications::kReplyTimeoutMs;
  ASSERT_TRUE(link().SendCommand(11, 4, 512));
  EXPECT_EQ(Reply(), processor().PageData(4, 2));
  ASSERT_EQ(Now(), eighthAt + SimulatedProcessor::kDefaultLatencyMs);
  probe = watchFor(processor().ReceivedFrames().size() + 1);
  ASSERT_TRUE(link().SendCommand(9, 0, 0));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(sentAt, eighthAt + 7 * Communications::kReplyTimeoutMs +
                        SimulatedProcessor::kDefaultLatencyMs + Communications::kOwedMarginMs);
  EXPECT_EQ(Reply(), (Bytes{9, 4}));
  EXPECT_EQ(link().Resends(), 8);

  // A hold that is over leaves no deadline behind: a last word given up,
  // whose late reply then comes, and a request answered on its second copy
  // hold the request after them only as long as that answer took.
  processor().SetLatencyMs(700);
  const std::int64_t lastWordAt = Now();
  EXPECT_FALSE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
  processor().SetLatencyMs(SimulatedProcessor::kDefaultLatencyMs);
  lose = 1;
  probe = watchFor(processor().ReceivedFrames().size() + 1);
  ASSERT_TRUE(link().SendCommand(11, 4, 256));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(sentAt, lastWordAt + 700);
  EXPECT_EQ(Reply(), processor().PageData(4, 1));
  const std::int64_t pageAt = sentAt;
  probe = watchFor(processor().ReceivedFrames().size() + 1);
  ASSERT_TRUE(link().SendCommand(9, 0, 0));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(sentAt, pageAt + 2 * Communications::kReplyTimeoutMs +
                        SimulatedProcessor::kDefaultLatencyMs + Communications::kOwedMarginMs);
  EXPECT_LT(sentAt, lastWordAt + Communications::kOwedReplyMs);
  EXPECT_EQ(Reply(), (Bytes{9, 4}));
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// A proof withheld after its third copy went out (each reply comes later
// than the time-out) still owes the reply of every copy: the lock after it
// goes out only when the third reply has landed, and the lock and the page
// read after it each get their own reply.
TEST_F(SendCommandTest, AWithheldRequestSentThriceOwesTheReplyOfEveryCopy) {
  using Once = Communications::Delivery;
  constexpr int kLateMs = 2000;
  constexpr int kCopies = 3;
  processor().SetLatencyMs(kLateMs);
  h_->model.PutDigits("1234", 0);
  std::optional<Communications::Withholding> withheld;
  const std::int64_t verifyAt = Now();
  const int withholdAfterMs = (kCopies - 1) * Communications::kReplyTimeoutMs + 50;
  After(withholdAfterMs, [&] {
    withheld.emplace(link().Withhold(&CommandFrame::OpensPasswordLevel));
    processor().SetLatencyMs(SimulatedProcessor::kDefaultLatencyMs);
  });
  EXPECT_FALSE(link().SendCommand(8, 0, 0));
  EXPECT_EQ(Now(), verifyAt + withholdAfterMs);
  EXPECT_EQ(processor().RequestCount(8), kCopies);

  const std::size_t framesBefore = processor().ReceivedFrames().size();
  std::int64_t lockAt = -1;
  const Scheduler::TimerId probe = h_->scheduler.AddTimer(
      1,
      [&] {
        if (lockAt < 0 && processor().ReceivedFrames().size() > framesBefore) lockAt = Now();
      },
      true);
  ASSERT_TRUE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
  h_->scheduler.RemoveTimer(probe);
  EXPECT_EQ(lockAt, verifyAt + (kCopies - 1) * Communications::kReplyTimeoutMs + kLateMs);
  EXPECT_EQ(Reply(), (Bytes{8, SimulatedProcessor::kAccepted}));
  ASSERT_TRUE(link().SendCommand(11, 4, 0));
  EXPECT_EQ(Reply(), processor().PageData(4, 0));
  EXPECT_EQ(processor().PasswordRequests(),
            (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}, {0, 2}}));
  EXPECT_EQ(link().Resends(), kCopies - 1);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// One request of a pair: its command, the password typed for it (if any)
// and the reply that is its own.
struct PairedRequest {
  std::int32_t command;
  std::int32_t selector;
  std::int32_t address;
  const char* digits;
};
constexpr PairedRequest kKeyLockRight{8, 0, 0, "1234"};
constexpr PairedRequest kAdminWrong{8, 2, 0, "999999"};
constexpr PairedRequest kAdminRight{8, 2, 0, "654321"};
constexpr PairedRequest kKeyLockWrong{8, 0, 0, "9999"};
constexpr PairedRequest kPageRead{11, 4, 768, nullptr};
constexpr PairedRequest kModeRequest{9, 0, 0, nullptr};

struct TwoRequestsRow {
  const char* name;
  int latencyMs;
  PairedRequest first;
  PairedRequest second;
  // When the second is issued, after the first went out.
  int secondAtMs;
};
void PrintTo(const TwoRequestsRow& r, std::ostream* os) { *os << r.name; }

class TwoRequestsWithLateReplies : public SendCommandTest,
                                   public ::testing::WithParamInterface<TwoRequestsRow> {
 protected:
  bool Send(const PairedRequest& r) {
    if (r.digits != nullptr) h_->model.PutDigits(r.digits, 0);
    return link().SendCommand(r.command, r.selector, r.address);
  }
  Bytes OwnReply(const PairedRequest& r) {
    if (r.command == 8) {
      const bool right = std::string(r.digits) == (r.selector == 0 ? "1234" : "654321");
      return {8, right ? SimulatedProcessor::kAccepted : SimulatedProcessor::kRejected};
    }
    if (r.command == 9) return {9, static_cast<std::uint8_t>(processor().CurrentMode())};
    return processor().PageData(r.selector, r.address / 256);
  }
};

// Every reply comes later than the time-out, so the first request is sent
// again (maybe several times) while the second, issued inside its wait,
// waits its turn. The first request's late first reply ends its own wait,
// and the second goes out only when every copy of the first is answered:
// each request ends with its own reply.
TEST_P(TwoRequestsWithLateReplies, EachEndsWithItsOwnReply) {
  const TwoRequestsRow& r = GetParam();
  processor().SetLatencyMs(r.latencyMs);
  const Bytes firstOwn = OwnReply(r.first);
  const Bytes secondOwn = OwnReply(r.second);
  const std::size_t before = processor().ReceivedFrames().size();
  bool secondOk = false;
  Bytes secondReply;
  After(r.secondAtMs, [&] {
    secondOk = Send(r.second);
    secondReply = Reply();
  });

  const bool firstOk = Send(r.first);

  EXPECT_TRUE(firstOk);
  EXPECT_EQ(Reply(), firstOwn);
  EXPECT_TRUE(secondOk);
  EXPECT_EQ(secondReply, secondOwn);
  // On the wire: every copy of the first, then the second's.
  const auto& frames = processor().ReceivedFrames();
  ASSERT_GT(frames.size(), before + 1);
  const Bytes firstFrame = frames[before];
  std::size_t at = before;
  while (at < frames.size() && frames[at] == firstFrame) ++at;
  EXPECT_GE(at - before, 2u) << "the first request was not sent again";
  ASSERT_LT(at, frames.size());
  const Bytes secondFrame = frames[at];
  EXPECT_NE(secondFrame, firstFrame);
  EXPECT_TRUE(std::all_of(frames.begin() + static_cast<std::ptrdiff_t>(at), frames.end(),
                          [&](const Bytes& f) { return f == secondFrame; }))
      << "the two requests took turns on the wire";
  // The last copies' replies come in; then a prompt request gets its own.
  h_->pump.RunFor(r.latencyMs + 200);
  processor().SetLatencyMs(SimulatedProcessor::kDefaultLatencyMs);
  ASSERT_TRUE(link().SendCommand(11, 4, 0));
  EXPECT_EQ(Reply(), processor().PageData(4, 0));
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

constexpr int kInFirstCopysWait = 100;
constexpr int kInSecondCopysWait = Communications::kReplyTimeoutMs + 20;

INSTANTIATE_TEST_SUITE_P(
    Latencies, TwoRequestsWithLateReplies,
    ::testing::Values(
        TwoRequestsRow{"ProofRightThenWrong650ms", 650, kKeyLockRight, kAdminWrong,
                       kInFirstCopysWait},
        TwoRequestsRow{"ProofWrongThenRight650ms", 650, kAdminWrong, kKeyLockRight,
                       kInSecondCopysWait},
        TwoRequestsRow{"ProofWrongThenRight1000ms", 1000, kAdminWrong, kKeyLockRight,
                       kInFirstCopysWait},
        TwoRequestsRow{"ProofRightThenWrong1300ms", 1300, kKeyLockRight, kAdminWrong,
                       kInSecondCopysWait},
        TwoRequestsRow{"ProofWrongThenRight2000ms", 2000, kKeyLockWrong, kAdminRight,
                       kInFirstCopysWait},
        TwoRequestsRow{"ProofRightThenWrong4000ms", 4000, kAdminRight, kKeyLockWrong,
                       kInFirstCopysWait},
        TwoRequestsRow{"PageThenMode1000ms", 1000, kPageRead, kModeRequest, kInSecondCopysWait},
        TwoRequestsRow{"ModeThenPage2000ms", 2000, kModeRequest, kPageRead, kInFirstCopysWait},
        TwoRequestsRow{"PageThenMode4000ms", 4000, kPageRead, kModeRequest, kInSecondCopysWait}),
    [](const auto& info) { return std::string(info.param.name); });

// The processor identifies itself, unasked, while the link holds a request
// for a reply still owed to the copy of an earlier one. The identification
// is not that reply: the request stays held until the owed reply has come,
// and then gets its own.
TEST_F(SendCommandTest, AnIdentificationDuringAHoldIsNotTheOwedReply) {
  constexpr int kLateMs = 1000;
  processor().SetLatencyMs(kLateMs);
  // Copies at 0 and 600 ms; the first is answered at 1000, the second is
  // owed until 1600. The identification lands at 1200.
  bool secondOk = false;
  Bytes secondReply;
  After(100, [&] {
    secondOk = link().SendCommand(9, 0, 0);
    secondReply = Reply();
  });
  After(200, [&] { processor().SendIdentification(); });
  const std::int64_t start = Now();
  ASSERT_TRUE(link().SendCommand(11, 4, 768));
  EXPECT_EQ(Reply(), processor().PageData(4, 3));
  EXPECT_TRUE(secondOk);
  EXPECT_EQ(secondReply, (Bytes{9, 4}));
  EXPECT_EQ(processor().RequestCount(11), 2);
  // Sent when the second copy's reply came, at 1600, and answered a
  // latency later.
  EXPECT_EQ(processor().ReceivedFrames().back()[1], 9);
  EXPECT_EQ(Now() - start, Communications::kReplyTimeoutMs + 2 * kLateMs);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// Owed replies are forgotten while a request is held for them (the link
// goes down, or an identification makes it anew after the online flag was
// cleared from outside): the held request goes out then, in the same
// millisecond, and its wait ends.
TEST_F(SendCommandTest, AHeldRequestGoesOutWhenTheOwedRepliesAreForgotten) {
  enum class Forget { GoOffline, IdentificationAfterTheFlagWasCleared };
  for (const Forget way : {Forget::GoOffline, Forget::IdentificationAfterTheFlagWasCleared}) {
    SCOPED_TRACE(way == Forget::GoOffline ? "go offline" : "identification");
    h_ = std::make_unique<LinkHarness>();
    h_->Connect();
    ASSERT_TRUE(link().DeviceOnline);
    h_->pump.SetLimitMs(Now() + 60'000);
    // The first reply is lost: the page read is answered on its second
    // copy, at 602 ms, and the next request is held until 1302 ms.
    int replies = 0;
    processor().SetReplyFaults([&](std::uint8_t) {
      using Fault = SimulatedProcessor::ReplyFault;
      return ++replies == 1 ? Fault{Fault::Kind::kLose, 0} : Fault{};
    });
    const std::int64_t start = Now();
    constexpr int kForgetAtMs = 800;
    std::optional<bool> heldOk;
    std::int64_t heldEndedAt = -1;
    const std::size_t sentBefore = h_->transport.Sent().size();
    After(100, [&] {
      heldOk = link().SendCommand(9, 0, 0);
      heldEndedAt = Now();
    });
    After(kForgetAtMs, [&] {
      if (way == Forget::GoOffline) {
        link().GoOffline();
      } else {
        link().DeviceOnline = false;
        link().SendFrame(h_->SearchFrame());
      }
    });
    ASSERT_TRUE(link().SendCommand(11, 4, 768));
    h_->pump.RunFor(3000);
    // When the mode request went out.
    std::int64_t heldSentAt = -1;
    const auto& sent = h_->transport.Sent();
    for (std::size_t i = sentBefore; i < sent.size() && heldSentAt < 0; ++i)
      if (sent[i].size() > 1 && sent[i][1] == 9) heldSentAt = h_->transport.SentAtMs()[i];

    ASSERT_TRUE(heldOk.has_value()) << "the held request never went out";
    if (way == Forget::GoOffline) {
      EXPECT_EQ(heldSentAt - start, kForgetAtMs);
      // Sent while offline: tried once.
      EXPECT_FALSE(*heldOk);
      EXPECT_EQ(heldEndedAt - start, kForgetAtMs + Communications::kReplyTimeoutMs);
    } else {
      // Sent as the identification is read, and answered.
      EXPECT_EQ(heldSentAt - start, kForgetAtMs + SimulatedProcessor::kDefaultLatencyMs);
      EXPECT_TRUE(*heldOk);
      EXPECT_TRUE(link().DeviceOnline);
    }
    EXPECT_FALSE(link().ReplyPending());
  }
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

TEST_F(SendCommandTest, OuterRetryResendsItsOwnFrameBeforeANestedCommand) {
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
  EXPECT_EQ(frames[before + 1], frames[before]);
  EXPECT_EQ(frames[before + 2][1], 9);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// The value the processor holds for a common address: the data of its
// last command 0 there, decoded from base 250.
int LastWrittenValue(const SimulatedProcessor& p, int address) {
  int value = -1;
  for (const SimulatedProcessor::ParamWrite& w : p.ParamWrites())
    if (w.address == address && w.data.size() == 2) value = w.data[0] * 250 + w.data[1];
  return value;
}

std::vector<int> WrittenValues(const SimulatedProcessor& p, int address) {
  std::vector<int> values;
  for (const SimulatedProcessor::ParamWrite& w : p.ParamWrites())
    if (w.address == address && w.data.size() == 2) values.push_back(w.data[0] * 250 + w.data[1]);
  return values;
}

// Edits made by handlers while a command waits go out in the order they
// were made, each with its own value, so the processor ends up holding the
// table's value. Each edit starts while the earlier ones still wait.
TEST_F(SendCommandTest, CommandsNestedInOneWaitReachTheWireInTheOrderIssued) {
  constexpr int kAddr = 2561;
  processor().SetLatencyMs(100);
  h_->model.ParamTable.At(kSlotSing, kAddr).Kind = kKindPlain;
  std::vector<bool> results;
  for (int i = 0; i < 3; ++i) {
    After(10 * (i + 1), [&, i] {
      h_->model.ParamTable.At(kSlotSing, kAddr).Value = 11 + i;
      results.push_back(link().SendCommand(0, 0, kAddr));
    });
  }
  const std::size_t before = processor().ReceivedFrames().size();
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{9, 4}));

  EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(WrittenValues(processor(), kAddr), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(LastWrittenValue(processor(), kAddr), h_->model.ParamTable.At(kSlotSing, kAddr).Value);
  const auto& frames = processor().ReceivedFrames();
  ASSERT_EQ(frames.size() - before, 4u);
  EXPECT_EQ(frames[before][1], 9) << "the outer command went first";
  EXPECT_FALSE(link().ReplyPending());
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// An outer command that times out goes out again before every command
// issued in its wait, whether before its time-out or after it.
TEST_F(SendCommandTest, OuterRetryKeepsItsPlaceAmongNestedCommands) {
  constexpr int kAddr = 2561;
  processor().SetLatencyMs(100);
  processor().DropNextRequests(1);  // the outer request is lost once
  h_->model.ParamTable.At(kSlotSing, kAddr).Kind = kKindPlain;
  auto edit = [&](int value) {
    h_->model.ParamTable.At(kSlotSing, kAddr).Value = value;
    EXPECT_TRUE(link().SendCommand(0, 0, kAddr));
  };
  After(20, [&] { edit(11); });   // before the outer time-out at 600 ms
  After(40, [&] { edit(12); });   // likewise
  After(650, [&] { edit(13); });  // after it, while the retry is on the wire
  // After the retry's answer, while 11 is held for the reply that the
  // first copy may still get.
  After(750, [&] { edit(14); });
  const std::size_t before = processor().ReceivedFrames().size();
  EXPECT_TRUE(link().SendCommand(11, 2, 768));
  EXPECT_EQ(Reply(), processor().PageData(2, 3));

  std::vector<std::string> order;
  const auto& frames = processor().ReceivedFrames();
  for (std::size_t i = before; i < frames.size(); ++i)
    order.push_back(frames[i][1] == 0 ? std::to_string(frames[i][7]) : "page");
  EXPECT_EQ(order, (std::vector<std::string>{"page", "page", "11", "12", "13", "14"}));
  EXPECT_EQ(LastWrittenValue(processor(), kAddr), 14);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// A write whose reply was lost reached the processor all the same. Sent
// again behind newer writes of the same parameter (made while it waited),
// it would leave the processor with the older value, both sends reported
// as done. It goes out again before them, as before every other command
// issued in its wait.
TEST_F(SendCommandTest, LostWriteGoesAgainBeforeNewerWritesOfTheSameParameter) {
  constexpr int kAddr = 2561;
  constexpr int kOther = 2562;
  processor().SetLatencyMs(100);
  int replies = 0;
  processor().SetReplyFaults([&](std::uint8_t) {
    using Kind = SimulatedProcessor::ReplyFault::Kind;
    return SimulatedProcessor::ReplyFault{++replies == 1 ? Kind::kLose : Kind::kNone, 0};
  });
  for (const int a : {kAddr, kOther}) h_->model.ParamTable.At(kSlotSing, a).Kind = kKindPlain;
  auto edit = [&](int address, int value) {
    h_->model.ParamTable.At(kSlotSing, address).Value = value;
    EXPECT_TRUE(link().SendCommand(0, 0, address));
  };
  After(20, [&] { edit(kOther, 7); });
  After(40, [&] { edit(kAddr, 12); });
  After(60, [&] { edit(kAddr, 13); });
  const std::size_t before = processor().ParamWrites().size();
  edit(kAddr, 11);

  std::vector<std::string> order;
  const auto& writes = processor().ParamWrites();
  for (std::size_t i = before; i < writes.size(); ++i)
    order.push_back(std::to_string(writes[i].address) + "=" + std::to_string(writes[i].data[1]));
  EXPECT_EQ(order,
            (std::vector<std::string>{"2561=11", "2561=11", "2562=7", "2561=12", "2561=13"}));
  EXPECT_EQ(LastWrittenValue(processor(), kAddr), h_->model.ParamTable.At(kSlotSing, kAddr).Value);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// The processor applies a write to its current mode. Writes whose replies
// were lost, sent again behind a recall's page read (or a store) issued
// while they waited, would land in the mode recalled: that mode would hold
// values the user set in another one. They go out again before it.
TEST_F(SendCommandTest, LostWritesGoAgainBeforeACommandThatChangesTheMode) {
  processor().SetParamLayout(&h_->model);
  std::vector<int> plain;
  for (int a = h_->model.PageAddrLo[1]; a <= h_->model.PageAddrHi[1] && plain.size() < 2; ++a)
    if (h_->model.ParamTable.At(kSlotSing, a).Kind != kKindEqBand) plain.push_back(a);
  ASSERT_EQ(plain.size(), 2u);
  const std::optional<Bytes> recalled0 = processor().ParamRecord(2, 0, plain[0]);
  const std::optional<Bytes> recalled1 = processor().ParamRecord(2, 0, plain[1]);
  processor().SetLatencyMs(50);
  int replies = 0;
  processor().SetReplyFaults([&](std::uint8_t) {
    using Kind = SimulatedProcessor::ReplyFault::Kind;
    return SimulatedProcessor::ReplyFault{++replies <= 2 ? Kind::kLose : Kind::kNone, 0};
  });
  auto edit = [&](int address, int value) {
    h_->model.ParamTable.At(kSlotSing, address).Value = value;
    EXPECT_TRUE(link().SendCommand(0, 0, address));
  };
  bool recalled = false;
  After(20, [&] { edit(plain[1], 7); });
  After(40, [&] { recalled = link().SendCommand(11, 2, h_->model.PageAddrLo[1]); });
  edit(plain[0], 11);
  EXPECT_TRUE(recalled);

  std::vector<int> order;
  const auto& frames = processor().ReceivedFrames();
  for (const Bytes& f : frames) order.push_back(f[1]);
  EXPECT_EQ(std::vector<int>(order.end() - 5, order.end()), (std::vector<int>{0, 0, 0, 0, 11}));
  EXPECT_EQ(processor().CurrentMode(), 2);
  EXPECT_EQ(processor().ParamRecord(4, 0, plain[0]), (Bytes{0, 11}));
  EXPECT_EQ(processor().ParamRecord(4, 0, plain[1]), (Bytes{0, 7}));
  EXPECT_EQ(processor().ParamRecord(2, 0, plain[0]), recalled0) << "an edit leaked into mode 2";
  EXPECT_EQ(processor().ParamRecord(2, 0, plain[1]), recalled1) << "an edit leaked into mode 2";
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// A wait that unwinds by an exception takes its request with it: no wait
// is left running, nothing touches the dead request later, and a reply
// still on its way is not taken for the next command's.
TEST_F(SendCommandTest, WaitUnwoundByAnExceptionLeavesNothingBehind) {
  processor().SetLatencyMs(150);
  h_->pump.SetLimitMs(Now() + 100);
  EXPECT_THROW(link().SendCommand(11, 2, 768), std::runtime_error);
  ASSERT_FALSE(link().ReplyWaitActive());

  h_->pump.SetLimitMs(VirtualPump::kDefaultLimitMs);
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{9, 4})) << "not the page that was asked for before";
  h_->pump.RunFor(2000);  // a stale time-out would fire here
  EXPECT_FALSE(link().ReplyPending());
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// The same for a command nested in another's wait: the outer one still
// gets its reply.
TEST_F(SendCommandTest, NestedWaitUnwoundByAnExceptionLeavesTheOuterCommandWorking) {
  processor().SetLatencyMs(100);
  bool thrown = false;
  After(20, [&] {
    h_->pump.SetLimitMs(Now() + 30);
    try {
      link().SendCommand(9, 0, 0);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    h_->pump.SetLimitMs(VirtualPump::kDefaultLimitMs);
  });
  EXPECT_TRUE(link().SendCommand(11, 2, 768));
  EXPECT_TRUE(thrown);
  EXPECT_EQ(Reply(), processor().PageData(2, 3));
  EXPECT_FALSE(link().ReplyPending());
  h_->pump.RunFor(2000);
  EXPECT_TRUE(link().SendCommand(9, 0, 0));
  EXPECT_EQ(Reply(), (Bytes{9, 4}));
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
