/*
 * Exercises Scheduler against a VirtualClock, partly through a VirtualPump that jumps the clock to
 * the next due time. The tests cover timers that re-enter through a nested pump, timers added,
 * removed or disabled from callbacks during a RunDue pass, the wake hook an event loop would sleep
 * on, lookup by id after removals, and the virtual pump's stepping and runaway limit. The third
 * argument of AddTimer enables the timer at once; without it the timer starts disabled.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/Scheduler.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace brelix {
namespace {

// A link tick that starts a wait inside which the same tick must keep
// firing (keep-alives during a read started by the tick).
TEST(SchedulerReentryTest, RunningTimerFiresAgainInsideANestedWait) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  VirtualPump pump(clock, scheduler);
  std::vector<std::int64_t> ticks;
  int depth = 0;
  int deepest = 0;
  // The first tick, at 50, pumps until four ticks exist, so 100, 150 and 200 fire nested at depth
  // 2; those nested ticks do not pump, which keeps the deepest depth at 2.
  scheduler.AddTimer(
      50,
      [&] {
        ticks.push_back(clock.NowMs());
        ++depth;
        deepest = std::max(deepest, depth);
        if (ticks.size() == 1) {
          while (ticks.size() < 4) pump.PumpOnce();
        }
        --depth;
      },
      true);
  // Jumps the clock to 50 and stays inside this call until the outer tick returns.
  pump.PumpOnce();
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{50, 100, 150, 200}));
  EXPECT_EQ(deepest, 2);
  pump.PumpOnce();
  EXPECT_EQ(ticks.back(), 250) << "the outer pass rearmed nothing behind the nested ones";
}

TEST(SchedulerReentryTest, TimersChangedFromCallbacks) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  int a = 0;
  int b = 0;
  int added = 0;
  Scheduler::TimerId idA = 0;
  idA = scheduler.AddTimer(
      10,
      [&] {
        ++a;
        // After removing itself, a still finishes this call but never runs again, as a staying at
        // 1 in the pass at 20 shows.
        scheduler.RemoveTimer(idA);  // removes itself while running
        scheduler.AddTimer(
            10, [&] { ++added; }, true);
      },
      true);
  Scheduler::TimerId idB = scheduler.AddTimer(
      10, [&] { ++b; }, true);
  clock.AdvanceTo(10);
  scheduler.RunDue(10);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(added, 0) << "a timer added during a pass starts its interval then";
  clock.AdvanceTo(20);
  scheduler.RunDue(20);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(added, 1);

  // Disabling a timer from an earlier callback of the same pass holds it.
  scheduler.AddTimer(
      10, [&] { scheduler.SetEnabled(idB, false); }, true);
  // b was due at 30, but RunDue only runs at 40, and b goes from 2 to 3, so a late pass fires a
  // timer once, not once per missed interval.
  clock.AdvanceTo(40);
  scheduler.RunDue(40);
  EXPECT_EQ(b, 3) << "idB was added first and fires before it is disabled";
  clock.AdvanceTo(60);
  scheduler.RunDue(60);
  EXPECT_EQ(b, 3);
}

// A pass that loses timers around the running one still fires each of the
// others once: none skipped, none twice, none that was removed.
TEST(SchedulerReentryTest, TimersRemovedDuringAPassAroundTheRunningOne) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  std::vector<char> fired;
  Scheduler::TimerId first = 0;
  Scheduler::TimerId last = 0;
  first = scheduler.AddTimer(
      10, [&] { fired.push_back('a'); }, true);
  scheduler.AddTimer(
      10, [&] { fired.push_back('b'); }, true);
  scheduler.AddTimer(
      10,
      [&] {
        fired.push_back('c');
        // first has already fired in this pass and last has not. The pass must still fire d
        // exactly once and must not fire e. n, added with interval 1, is due at 11 and runs once,
        // in the pass at 20.
        scheduler.RemoveTimer(first);
        scheduler.RemoveTimer(last);
        scheduler.AddTimer(
            1, [&] { fired.push_back('n'); }, true);
      },
      true);
  scheduler.AddTimer(
      10, [&] { fired.push_back('d'); }, true);
  last = scheduler.AddTimer(
      10, [&] { fired.push_back('e'); }, true);
  clock.AdvanceTo(10);
  scheduler.RunDue(10);
  EXPECT_EQ(fired, (std::vector<char>{'a', 'b', 'c', 'd'}));
  fired.clear();
  clock.AdvanceTo(20);
  scheduler.RunDue(20);
  EXPECT_EQ(fired, (std::vector<char>{'b', 'c', 'd', 'n'}));
}

// An event loop that sleeps until the next due time must hear of every
// change that can bring it closer, and only of those.
TEST(SchedulerWakeTest, HookRunsWhenATimerMayBecomeDueSooner) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  int wakes = 0;
  scheduler.SetWakeHook([&] { ++wakes; });
  // Returns how many times the hook ran during change.
  const auto after = [&](auto change) {
    const int before = wakes;
    change();
    return wakes - before;
  };
  Scheduler::TimerId off = 0;
  Scheduler::TimerId on = 0;
  EXPECT_EQ(after([&] { off = scheduler.AddTimer(10, [] {}); }), 0) << "added disabled";
  EXPECT_EQ(after([&] {
              on = scheduler.AddTimer(
                  10, [] {}, true);
            }),
            1)
      << "added enabled";
  EXPECT_EQ(after([&] { scheduler.SetEnabled(off, true); }), 1) << "enabled";
  EXPECT_EQ(after([&] { scheduler.SetEnabled(on, true); }), 0) << "already enabled";
  EXPECT_EQ(after([&] { scheduler.SetInterval(on, 3); }), 1) << "interval of an enabled timer";
  EXPECT_EQ(after([&] { scheduler.SetEnabled(on, false); }), 0) << "disabled";
  EXPECT_EQ(after([&] { scheduler.SetInterval(on, 7); }), 0) << "interval of a disabled timer";
  EXPECT_EQ(after([&] { scheduler.RemoveTimer(off); }), 0) << "removed";
}

// Timers are looked up by id after others around them have gone.
TEST(SchedulerWakeTest, TimersAreFoundAfterOthersAreRemoved) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  std::vector<Scheduler::TimerId> ids;
  // Creates 200 timers with intervals 1 to 200, enabling those at even indexes; every third index
  // is then removed.
  for (int i = 0; i < 200; ++i)
    ids.push_back(scheduler.AddTimer(
        i + 1, [] {}, i % 2 == 0));
  for (std::size_t i = 0; i < ids.size(); i += 3) scheduler.RemoveTimer(ids[i]);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool removed = i % 3 == 0;
    // A removed id reads as interval 0 and disabled, while each survivor keeps its own interval
    // and state.
    EXPECT_EQ(scheduler.Interval(ids[i]), removed ? 0 : static_cast<int>(i) + 1) << i;
    EXPECT_EQ(scheduler.Enabled(ids[i]), !removed && i % 2 == 0) << i;
  }
  // An id past every one handed out also reads as interval 0.
  EXPECT_EQ(scheduler.Interval(ids.back() + 1), 0);
}

TEST(VirtualPumpTest, JumpsToTheNextDueEventWithoutRealTime) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  VirtualPump pump(clock, scheduler);
  bool fired = false;
  scheduler.AddTimer(
      600, [&] { fired = true; }, true);
  // One pump jumps straight to 600 without real time passing, and it counts as one pump.
  pump.PumpOnce();
  EXPECT_TRUE(fired);
  EXPECT_EQ(clock.NowMs(), 600);
  EXPECT_EQ(pump.PumpCount(), 1);

  // From 600 the timer is next due at 1200, and the clock ends exactly at 1600, where the run
  // stops.
  pump.RunFor(1000);
  EXPECT_EQ(clock.NowMs(), 1600);
  EXPECT_EQ(pump.PumpCount(), 2) << "fired once more at 1200, then stopped at the end";
}

TEST(VirtualPumpTest, AWaitThatCanNeverEndFailsInsteadOfHanging) {
  VirtualClock clock;
  Scheduler scheduler(clock);
  VirtualPump pump(clock, scheduler);
  // With no timers there is nothing to wait for, so once virtual time passes the 100 ms limit the
  // pump throws runtime_error; the clock must not pass 101.
  pump.SetLimitMs(100);
  EXPECT_THROW(
      {
        for (;;) pump.PumpOnce();
      },
      std::runtime_error);
  EXPECT_LE(clock.NowMs(), 101);
}

}  // namespace
}  // namespace brelix
