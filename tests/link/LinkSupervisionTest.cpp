/*
 * SupervisedLinkHarness joins Communications, LinkSupervision, a simulated processor, a fake
 * transport and clock, and a pump that runs the scheduler's timers. These tests advance the clock
 * through the pump and then read what the transport sent, what the processor received and what the
 * UI and notifier were given. As they show, the tick searches every 500 ms until the processor
 * identifies itself, then sends a keep-alive each second, declares the link lost after a silence
 * with the link already down when the message shows, and runs one full read once no operation
 * holds it back. Offline mode, closing and Stop each silence part of this.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SupervisedLinkHarness.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

class LinkSupervisionTest : public ::testing::Test {
 protected:
  void SetUp() override { h_ = std::make_unique<SupervisedLinkHarness>(); }
  Communications& link() { return h_->link; }
  SimulatedProcessor& processor() { return h_->processor; }
  std::int64_t Now() const { return h_->clock.NowMs(); }

  // Times at which the console sent a frame equal to `frame`, up to `endMs`.
  std::vector<std::int64_t> SendTimes(const Bytes& frame, std::int64_t endMs) {
    std::vector<std::int64_t> times;
    // Counting starts at the frames already sent, so only frames sent inside this window are
    // timed.
    std::size_t seen = h_->transport.Sent().size();
    while (Now() < endMs) {
      // One millisecond per pump gives each matching frame its exact send time.
      h_->pump.RunFor(1);
      const auto& sent = h_->transport.Sent();
      for (; seen < sent.size(); ++seen)
        if (sent[seen] == frame) times.push_back(Now());
    }
    return times;
  }

  std::unique_ptr<SupervisedLinkHarness> h_;
};

TEST_F(LinkSupervisionTest, SearchFrameEveryHalfSecondWhileSearching) {
  processor().SetSilent(true);
  link().Log.SetCommLogOn(true);
  // The first search goes out at 500 ms, not at 0: the search waits a full interval from the
  // start.
  EXPECT_EQ(SendTimes(h_->SearchFrame(), 1600), (std::vector<std::int64_t>{500, 1000, 1500}));
  EXPECT_EQ(h_->transport.Sent().size(), 3u);
  // 0x0F is the length: six header bytes, the eight tag bytes and the checksum make 15.
  const Bytes expected{0xFE, 0xFA, 0x23, 0x23, 0x23, 0x0F, 'B', 'R',
                       'E',  'L',  'I',  'X',  'S',  'Q',  0xDA};
  EXPECT_EQ(h_->transport.Sent().front(), expected);
  // With the comm log on, each search also logs the frame, its header in hex and the tag in
  // quotes.
  EXPECT_NE(
      link().Log.CommLogText().find("\r\n联机查找: 发送(FE FA 23 23 23 0F + 'BRELIXSQ')到USB"),
      std::string::npos);
}

TEST_F(LinkSupervisionTest, OfflineModeSendsNothingAndKeepsTheCountersAtZero) {
  // The counters start at 7 so the run shows offline mode resets them to zero, not merely that it
  // stops advancing them.
  h_->supervision.SetOfflineMode(true);
  h_->supervision.SearchTicks = 7;
  h_->supervision.SyncSendTicks = 7;
  link().SyncMissTicks = 7;
  h_->pump.RunFor(5000);
  EXPECT_TRUE(h_->transport.Sent().empty());
  EXPECT_EQ(h_->supervision.SearchTicks, 0);
  EXPECT_EQ(h_->supervision.SyncSendTicks, 0);
  EXPECT_EQ(link().SyncMissTicks, 0);
}

// A lost link owes nothing: a last word held behind the reply still owed
// to the one before it goes out as soon as the keep-alives find the
// processor gone, not when that reply could no longer have come.
TEST_F(LinkSupervisionTest, ALastWordHeldForAnOwedReplyGoesOutWhenTheLinkIsLost) {
  using Once = Communications::Delivery;
  h_->ConnectByTick();
  h_->pump.RunFor(2000);
  ASSERT_TRUE(link().DeviceOnline);
  ASSERT_FALSE(h_->busy.Busy());
  // Three silent seconds leave keep-alives unanswered without the loss yet declared, so it falls
  // inside the first lock's wait.
  processor().SetSilent(true);
  h_->pump.RunFor(3000);
  std::int64_t lostAt = -1;
  std::vector<std::pair<int, int>> locksAtTheMessage;
  h_->notifier.onShow = [&](const MessageRequest&) {
    lostAt = Now();
    locksAtTheMessage = processor().PasswordRequests();
  };
  const std::int64_t firstLockAt = Now();
  // Each lock is delivered once; both fail, and by the time of the message both had reached the
  // processor, the second released by the loss.
  EXPECT_FALSE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
  EXPECT_FALSE(link().SendCommand(8, 2, 2, std::nullopt, Once::Once));
  ASSERT_EQ(h_->notifier.Messages().size(), 1u);
  EXPECT_EQ(h_->notifier.Messages()[0].text, Communications::kTimeoutMessage);
  // Lost while the first lock's reply was still owed.
  ASSERT_LT(lostAt, firstLockAt + Communications::kOwedReplyMs);
  EXPECT_EQ(locksAtTheMessage, (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
  // The call returns one reply time-out after the loss: the released second lock waits its full
  // time-out.
  EXPECT_EQ(Now(), lostAt + Communications::kReplyTimeoutMs);
  EXPECT_FALSE(link().DeviceOnline);
}

// Offline mode chosen while a request waits for a reply still owed to a
// last word: nothing is owed any more, so the request goes out at once,
// tried once as the link is down, and its wait ends at its time-out.
TEST_F(LinkSupervisionTest, OfflineModeChosenWhileARequestWaitsForAnOwedReplyLetsItGo) {
  using Once = Communications::Delivery;
  h_->ConnectByTick();
  h_->pump.RunFor(2000);
  ASSERT_TRUE(link().DeviceOnline);
  ASSERT_FALSE(h_->busy.Busy());
  // 700 ms of latency keeps the lock's reply owed well past the 50 ms at which offline mode is
  // chosen.
  processor().SetLatencyMs(700);
  EXPECT_FALSE(link().SendCommand(8, 0, 2, std::nullopt, Once::Once));
  const std::size_t framesBefore = processor().ReceivedFrames().size();
  std::int64_t offlineAt = -1;
  std::size_t framesAtOffline = 0;
  const Scheduler::TimerId offline = h_->scheduler.AddTimer(
      50,
      [&] {
        // Disabling itself first makes the timer fire once.
        h_->scheduler.SetEnabled(offline, false);
        h_->supervision.SetOfflineMode(true);
        offlineAt = Now();
        framesAtOffline = processor().ReceivedFrames().size();
      },
      true);
  // Ends the wait should nothing else end it.
  const Scheduler::TimerId guard = h_->scheduler.AddTimer(
      20000, [&] { link().AppClosing = true; }, true);
  // This request waits behind the reply owed to the lock until offline mode releases it.
  EXPECT_FALSE(link().SendCommand(9, 0, 0));
  h_->scheduler.RemoveTimer(offline);
  h_->scheduler.RemoveTimer(guard);
  ASSERT_GE(offlineAt, 0);
  // The request reached the processor within the call that chose offline mode, not when the owed
  // reply would have been due.
  EXPECT_EQ(framesAtOffline, framesBefore + 1);
  EXPECT_EQ(Now(), offlineAt + Communications::kReplyTimeoutMs);
  // The guard never fired, so the time-out, not the guard, ended the wait.
  EXPECT_FALSE(link().AppClosing);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

TEST_F(LinkSupervisionTest, AnsweringProcessorGetsOneKeepAlivePerSecondAndStaysOnline) {
  processor().SetLatencyMs(0);
  h_->ConnectByTick();
  // ConnectByTick connects at the first search tick, 500 ms.
  ASSERT_EQ(Now(), 500);
  h_->pump.RunFor(60'000);
  // Sixty seconds at one keep-alive a second gives 60.
  EXPECT_EQ(processor().KeepAlivesReceived(), 60);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
  // A single mode request shows the full read ran once.
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 1);
}

TEST_F(LinkSupervisionTest, KeepAliveLogLineOnlyWithSyncLogging) {
  h_->ConnectByTick();
  link().Log.SetCommLogOn(true);
  h_->pump.RunFor(1100);
  // The comm log alone does not log keep-alives; the line appears only once sync logging is on
  // too.
  EXPECT_EQ(link().Log.CommLogText().find("发送同步字FF"), std::string::npos);
  link().Log.SetCommLogSync(true);
  h_->pump.RunFor(1000);
  EXPECT_NE(link().Log.CommLogText().find("\r\n发送同步字FF"), std::string::npos);
}

TEST_F(LinkSupervisionTest, ProgressBarInCountingModeStepsWithEveryKeepAlive) {
  h_->ConnectByTick();
  h_->transferUi.showContent = 1;
  h_->pump.RunFor(3000);
  // Three keep-alives in three seconds step the bar to 3.
  EXPECT_EQ(h_->transferUi.progressValue, 3);
}

TEST_F(LinkSupervisionTest, SilentProcessorIsLostAfterOneHundredTicksOfferingTheMessageOffline) {
  processor().SetLatencyMs(0);
  h_->ConnectByTick();
  h_->pump.RunFor(3000);
  processor().SetAnswerKeepAlives(false);
  // The last answered keep-alive is the reference from which the loss is timed.
  const std::int64_t lastAnswer = *processor().LastKeepAliveAnswerMs();

  struct Inside {
    std::int64_t at;
    bool online;
    std::string caption;
    int connectStatus;
    std::string statusText;
  };
  std::vector<Inside> inside;
  // State is captured while the box is shown, as the user would see it behind the box.
  h_->notifier.onShow = [&](const MessageRequest&) {
    inside.push_back({Now(), link().DeviceOnline, h_->ui.caption, h_->ui.connectStatus.back(),
                      h_->ui.statusTexts.back()});
  };
  h_->pump.RunFor(6000);

  ASSERT_EQ(h_->notifier.Messages().size(), 1u);
  const MessageRequest& m = h_->notifier.Messages()[0];
  EXPECT_EQ(m.text, "Connection for data transmission timed out. The device is disconnected.");
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  EXPECT_EQ(m.buttons, MsgButtons::Ok);
  EXPECT_EQ(m.title, "Brelix_Series");
  ASSERT_EQ(inside.size(), 1u);
  // The message comes 5050 ms after the last answered keep-alive, with the link already marked
  // offline and the caption already Disconnected.
  EXPECT_EQ(inside[0].at - lastAnswer, 5050);
  EXPECT_FALSE(inside[0].online);
  EXPECT_EQ(inside[0].caption, "Brelix_Series - Disconnected");
  EXPECT_EQ(inside[0].connectStatus, 0);
  EXPECT_EQ(inside[0].statusText, "已连断开连接");
}

TEST_F(LinkSupervisionTest, LossFailsEveryWaitingCommandBeforeTheMessageShows) {
  h_->ConnectByTick();
  h_->pump.RunFor(2000);
  ASSERT_TRUE(link().DeviceOnline);
  processor().SetSilent(true);

  // An outer command waits; a handler inside its wait sends another.
  bool nestedResult = true;
  bool nestedRan = false;
  // Fires at 1000 ms, inside the outer command's wait; nestedRan keeps the nested send to one.
  h_->scheduler.AddTimer(
      1000,
      [&] {
        if (nestedRan) return;
        nestedRan = true;
        nestedResult = link().SendCommand(0, 0, 2590);
      },
      true);
  struct Inside {
    bool online;
    bool replyPending;
  };
  std::vector<Inside> inside;
  h_->notifier.onShow = [&](const MessageRequest&) {
    // At the message the link is down and no reply is pending, so both waits had already failed.
    inside.push_back({link().DeviceOnline, link().ReplyPending()});
  };
  const bool outerResult = link().SendCommand(0, 0, 2591);

  EXPECT_FALSE(outerResult);
  EXPECT_TRUE(nestedRan);
  EXPECT_FALSE(nestedResult);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_FALSE(inside[0].online);
  EXPECT_FALSE(inside[0].replyPending);
  EXPECT_FALSE(link().DeviceOnline);
}

TEST_F(LinkSupervisionTest, LossWhileClosingShowsNoMessage) {
  h_->ConnectByTick();
  h_->pump.RunFor(2000);
  // Closing is set before the silence: the loss still marks the link disconnected but shows no
  // message.
  link().AppClosing = true;
  processor().SetSilent(true);
  h_->pump.RunFor(6000);
  EXPECT_FALSE(link().DeviceOnline);
  EXPECT_EQ(h_->ui.caption, "Brelix_Series - Disconnected");
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

// The tick that finds the loss already counts as the first tick of the search.
TEST_F(LinkSupervisionTest, SearchResumesTenTicksAfterALossCountingTheLossTick) {
  processor().SetLatencyMs(0);
  h_->ConnectByTick();
  h_->pump.RunFor(2000);
  processor().SetSilent(true);
  std::int64_t lossAt = -1;
  h_->notifier.onShow = [&](const MessageRequest&) { lossAt = Now(); };
  const std::vector<std::int64_t> times = SendTimes(h_->SearchFrame(), 9000);
  ASSERT_GT(lossAt, 0);
  ASSERT_FALSE(times.empty());
  // 450 ms is nine more 50 ms ticks, the loss tick itself being the first of the ten.
  EXPECT_EQ(times.front(), lossAt + 450);
}

TEST_F(LinkSupervisionTest, FullReadRunsOnceDespiteSlowRepliesAndNestedTicks) {
  // 100 ms per reply stretches the read over ticks that run inside its waits.
  processor().SetLatencyMs(100);
  h_->ConnectByTick();
  h_->pump.RunFor(5000);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 1);
  // Seven page reads and one close read: the whole read ran once, not again from a nested tick.
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kReadPage), 7);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kCloseRead), 1);
  // The read outlasted a second: keep-alives went out from ticks inside it.
  EXPECT_GE(processor().KeepAlivesReceived(), 4);
  EXPECT_TRUE(link().DeviceOnline);
  EXPECT_TRUE(h_->notifier.Messages().empty());
}

TEST_F(LinkSupervisionTest, PendingFullReadIsDroppedWhenTheLinkIsGoneOrClosing) {
  struct Case {
    const char* name;
    bool offlineMode;
    bool closing;
  };
  const Case cases[] = {{"offline mode chosen", true, false}, {"closing", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h_ = std::make_unique<SupervisedLinkHarness>();
    {
      // While the scope holds, the read stays pending; leaving it with offline mode or closing set
      // drops the pending read.
      BusyScope operation(h_->busy);  // holds the read back until the tick after
      h_->ConnectByTick();
      if (c.offlineMode) {
        h_->supervision.SetOfflineMode(true);
      }
      link().AppClosing = c.closing;
    }
    h_->pump.RunFor(1000);
    EXPECT_FALSE(link().FullReadPending);
    EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 0);
    // Back online later, a read needs a fresh identification.
    h_->supervision.SetOfflineMode(false);
    link().AppClosing = false;
    link().DeviceOnline = true;
    h_->pump.RunFor(200);
    EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 0);
  }
}

TEST_F(LinkSupervisionTest, PendingFullReadWaitsForARunningOperation) {
  {
    BusyScope operation(h_->busy);
    h_->ConnectByTick();
    h_->pump.RunFor(1000);
    EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 0);
    // The read stays pending as long as the operation runs.
    EXPECT_TRUE(link().FullReadPending);
  }
  // Within a second of the scope ending the read runs once, through to its close.
  h_->pump.RunFor(1000);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kAskMode), 1);
  EXPECT_EQ(processor().RequestCount(BulkTransfers::kCloseRead), 1);
}

TEST_F(LinkSupervisionTest, BlinkTogglesEveryFourTicksOnlyAfterTheFirstCurveFrame) {
  processor().SetSilent(true);
  int draws = 0;
  // With BlinkTicks at 0 nothing is drawn and the phase stays false.
  h_->supervision.SetDrawWaveFrame([&] { ++draws; });
  h_->pump.RunFor(1000);
  EXPECT_EQ(draws, 0);
  EXPECT_FALSE(h_->model.BlinkPhase);

  // From here the blink toggles every 200 ms, four 50 ms ticks, first at 1200; five toggles from
  // false leave the phase true.
  h_->model.BlinkTicks = 1;
  std::vector<std::int64_t> toggles;
  h_->supervision.SetDrawWaveFrame([&] { toggles.push_back(Now()); });
  h_->pump.RunFor(1000);
  EXPECT_EQ(toggles, (std::vector<std::int64_t>{1200, 1400, 1600, 1800, 2000}));
  EXPECT_TRUE(h_->model.BlinkPhase);
}

// Searching with the marker blinking, the tick wakes only when the search
// or the blink falls due, and both keep their pace: a search frame every
// 500 ms, a blink every 200 ms.
TEST_F(LinkSupervisionTest, SearchingTheTickWakesOnlyForTheSearchAndTheBlink) {
  processor().SetSilent(true);
  h_->model.BlinkTicks = 1;
  std::vector<std::int64_t> toggles;
  h_->supervision.SetDrawWaveFrame([&] { toggles.push_back(Now()); });
  EXPECT_EQ(SendTimes(h_->SearchFrame(), 2000), (std::vector<std::int64_t>{500, 1000, 1500, 2000}));
  EXPECT_EQ(toggles,
            (std::vector<std::int64_t>{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}));
  const std::int64_t pumps = h_->pump.PumpCount();
  h_->pump.RunFor(1000);
  // 2200, 2400, 2500, 2600, 2800 and 3000.
  EXPECT_EQ(h_->pump.PumpCount() - pumps, 6);
  // Searches at 500, 1000, 1500, 2000, 2500 and 3000 make six frames; toggles are the ten so far
  // plus five.
  EXPECT_EQ(h_->transport.Sent().size(), 6u);
  EXPECT_EQ(toggles.size(), 15u);
}

// The processor answers a search while the tick sleeps, its identification
// arriving at every millisecond from the search to three ticks later, with
// the blink at every phase and input and timers in either order within a
// millisecond: every frame, blink and link state comes when it comes with a
// tick every 50 ms.
TEST_F(LinkSupervisionTest,
       AnIdentificationWhileTheTickSleepsChangesNothingTheFiftyMillisecondTickDoes) {
  using Transcript = std::vector<std::string>;
  // Each run builds a new harness, so runs share no state; the transcript times each blink with
  // its phase, each frame by its size and the byte after its start, and each change of online
  // state.
  const auto run = [&](int latencyMs, int blinkTicks, bool timersFirst, bool sleep) {
    h_ = std::make_unique<SupervisedLinkHarness>();
    h_->supervision.SetSleepWhileSearching(sleep);
    h_->pump.SetTimersFirst(timersFirst);
    processor().SetLatencyMs(latencyMs);
    h_->model.BlinkTicks = blinkTicks;
    Transcript t;
    h_->supervision.SetDrawWaveFrame([&] {
      t.push_back(std::to_string(Now()) + " blink " + std::to_string(h_->model.BlinkPhase));
    });
    std::size_t seen = 0;
    bool online = false;
    while (Now() < 1800) {
      h_->pump.PumpOnce();
      for (const auto& sent = h_->transport.Sent(); seen < sent.size(); ++seen)
        t.push_back(std::to_string(Now()) + " frame " + std::to_string(sent[seen].size()) + " " +
                    std::to_string(sent[seen][sent[seen].size() > 1 ? 1 : 0]));
      if (link().DeviceOnline != online) t.push_back(std::to_string(Now()) + " online");
      online = link().DeviceOnline;
    }
    // Each run has to complete one full read by 1800 ms.
    EXPECT_EQ(processor().RequestCount(BulkTransfers::kCloseRead), 1);
    return t;
  };
  // 151 latencies, every blink count up to kBlinkPeriodTicks and both orders: the sleeping tick
  // must yield the same transcript as one that wakes every 50 ms, and ASSERT stops at the first
  // difference.
  for (int latency = 0; latency <= 150; ++latency) {
    for (int blinkTicks = 1; blinkTicks <= LinkSupervision::kBlinkPeriodTicks; ++blinkTicks) {
      for (const bool timersFirst : {false, true}) {
        SCOPED_TRACE("latency " + std::to_string(latency) + ", blink count " +
                     std::to_string(blinkTicks) + (timersFirst ? ", timers first" : ""));
        const Transcript sleeping = run(latency, blinkTicks, timersFirst, true);
        ASSERT_EQ(sleeping, run(latency, blinkTicks, timersFirst, false));
      }
    }
  }
}

TEST_F(LinkSupervisionTest, StopEndsTheTick) {
  processor().SetSilent(true);
  h_->pump.RunFor(600);
  // One search frame by 600 ms, at 500.
  ASSERT_EQ(h_->transport.Sent().size(), 1u);
  h_->supervision.Stop();
  EXPECT_FALSE(h_->supervision.Running());
  h_->pump.RunFor(5000);
  // After Stop the tick sends nothing more.
  EXPECT_EQ(h_->transport.Sent().size(), 1u);
}

TEST(DeviceSearchTagTest, SettingsRefuseATagWhoseFrameWouldCarryAReservedByte) {
  using Tag = DeviceSettings::SearchTag;
  struct Case {
    const char* name;
    Tag tag;
    bool valid;
  };
  // The default frame sums to 0xDA; raising its last byte moves the sum.
  const Case cases[] = {
      {"default", DeviceSettings::kDefaultSearchTag, true},
      {"sum 0xFD", {'B', 'R', 'E', 'L', 'I', 'X', 'S', 't'}, false},
      {"sum 0xFE", {'B', 'R', 'E', 'L', 'I', 'X', 'S', 'u'}, false},
      {"sum 0xFF", {'B', 'R', 'E', 'L', 'I', 'X', 'S', 'v'}, false},
      {"sum wraps to 0x00", {'B', 'R', 'E', 'L', 'I', 'X', 'S', 'w'}, true},
      {"frame start in the tag", {'B', 'R', 0xFE, 'L', 'I', 'X', 'S', 0x15}, false},
      {"keep-alive in the tag", {'B', 'R', 'E', 'L', 'I', 'X', 0xFF, 0x00}, false},
      {"not ASCII", {'B', 'R', 'E', 'L', 'I', 'X', 0xC3, 0x0E}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSettings settings;
    // A refused tag leaves DeviceSearchTag at the default.
    EXPECT_EQ(DeviceSettings::IsValidSearchTag(c.tag), c.valid);
    EXPECT_EQ(settings.SetDeviceSearchTag(c.tag), c.valid);
    EXPECT_EQ(settings.DeviceSearchTag, c.valid ? c.tag : DeviceSettings::kDefaultSearchTag);
    if (!c.valid) continue;
    const auto frame = DeviceSettings::SearchFrame(c.tag);
    // Valid tags, the wrapped sum included, yield frames with no byte from 0xFD up after the
    // start.
    for (std::size_t i = 1; i < frame.size(); ++i) EXPECT_LT(frame[i], 0xFD) << i;
  }
}

}  // namespace
}  // namespace brelix
