#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Scheduler.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace brelix {
namespace {

// A poll with slack beside a firm tick of the same interval, started out of
// phase: each wake-up of the pump is one wake-up of the program.
struct SlackRig {
  explicit SlackRig(int phaseMs, int slackMs) {
    tick = scheduler.AddTimer(
        50, [this] { ticks.push_back(clock.NowMs()); }, true);
    clock.Advance(phaseMs);
    poll = scheduler.AddTimer(
        50, [this] { polls.push_back(clock.NowMs()); }, true);
    scheduler.SetSlack(poll, slackMs);
  }
  // Distinct times at which anything ran.
  std::set<std::int64_t> Wakes() const {
    std::set<std::int64_t> w(ticks.begin(), ticks.end());
    w.insert(polls.begin(), polls.end());
    return w;
  }

  VirtualClock clock;
  Scheduler scheduler{clock};
  VirtualPump pump{clock, scheduler};
  Scheduler::TimerId tick = 0;
  Scheduler::TimerId poll = 0;
  std::vector<std::int64_t> ticks;
  std::vector<std::int64_t> polls;
};

// Whatever the phase, the poll joins the tick within one period and stays
// with it; the tick itself never moves.
TEST(SchedulerSlack, APollWithSlackSharesTheTicksWakeUps) {
  for (const int phase : {1, 10, 25, 49}) {
    SCOPED_TRACE(phase);
    SlackRig rig(phase, 49);
    rig.pump.RunFor(1000 - phase);
    ASSERT_EQ(rig.ticks.size(), 20u);
    for (std::size_t i = 0; i < rig.ticks.size(); ++i) EXPECT_EQ(rig.ticks[i], 50 * (i + 1));
    // The first poll waits for the tick, late by less than its slack.
    ASSERT_FALSE(rig.polls.empty());
    EXPECT_EQ(rig.polls.front(), 100);
    EXPECT_EQ(rig.Wakes().size(), rig.ticks.size());
    EXPECT_EQ(rig.polls.size(), rig.ticks.size() - 1);
  }
}

// Without slack, or with a tick outside its reach, the poll runs on time.
TEST(SchedulerSlack, APollRunsOnTimeWithNothingToJoin) {
  SlackRig firm(10, 0);
  firm.pump.RunFor(490);
  EXPECT_EQ(firm.polls.front(), 60);
  EXPECT_EQ(firm.Wakes().size(), firm.ticks.size() + firm.polls.size());

  SlackRig short_(10, 20);
  short_.pump.RunFor(490);
  EXPECT_EQ(short_.polls.front(), 60) << "the tick is 40 ms off, beyond 20 ms of slack";

  SlackRig alone(10, 49);
  alone.scheduler.SetEnabled(alone.tick, false);
  alone.pump.RunFor(490);
  EXPECT_EQ(alone.polls.front(), 60);
  EXPECT_EQ(alone.polls.size(), 9u);
}

// The tick sleeps through its ticks at the 50 ms pace, waking at 200 ms
// steps: a poll whose slack is less than the pace runs when it would beside
// a tick that never sleeps (joining the ticks' times where it joined the
// ticks); a poll with more slack waits for the tick's own wake-ups.
TEST(SchedulerSlack, APollJoinsTheTimesOfTheTicksASleepingTimerSkips) {
  const auto polls = [](int slack, bool sleep) {
    SlackRig rig(10, slack);
    if (sleep) {
      rig.scheduler.SetPace(rig.tick, 50);
      rig.scheduler.SetNextDue(rig.tick, 200);
    }
    while (rig.clock.NowMs() < 400) {
      rig.pump.PumpOnce();
      if (sleep && rig.ticks.size() == 1 && rig.ticks.back() == rig.clock.NowMs())
        rig.scheduler.SetNextDue(rig.tick, 400);
    }
    if (sleep) {
      EXPECT_EQ(rig.ticks, (std::vector<std::int64_t>{200, 400}));
    }
    return rig.polls;
  };
  for (const int slack : {0, 20, 39, 40, 49}) {
    SCOPED_TRACE(slack);
    EXPECT_EQ(polls(slack, true), polls(slack, false));
  }
  EXPECT_EQ(polls(49, true), (std::vector<std::int64_t>{100, 150, 200, 250, 300, 350, 400}));
  EXPECT_EQ(polls(500, true), (std::vector<std::int64_t>{200, 400}));
}

// How long an event loop may sleep: until the next wake-up, a poll with
// slack waiting for the tick it joins, never past the loop's bound, and not
// at all once a timer is due.
TEST(SchedulerWait, AnEventLoopSleepsUntilTheNextWakeUpWithinItsBound) {
  VirtualClock clock;
  Scheduler scheduler{clock};
  EXPECT_EQ(scheduler.WaitMs(5), 5);
  const Scheduler::TimerId tick = scheduler.AddTimer(
      50, [] {}, true);
  clock.Advance(10);
  const Scheduler::TimerId poll = scheduler.AddTimer(
      5, [] {}, true);
  scheduler.SetSlack(poll, 49);
  struct Case {
    std::int64_t atMs;
    int maxMs;
    int want;
  };
  // The poll due at 15 joins the tick at 50.
  const Case cases[] = {{10, 1000, 40}, {10, 5, 5}, {48, 5, 2}, {50, 5, 0}, {70, 1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.atMs << " ms, at most " << c.maxMs);
    clock.AdvanceTo(c.atMs);
    EXPECT_EQ(scheduler.WaitMs(c.maxMs), c.want);
  }
  scheduler.SetEnabled(tick, false);
  scheduler.SetEnabled(poll, false);
  EXPECT_EQ(scheduler.WaitMs(1000), 1000);
}

}  // namespace
}  // namespace brelix
