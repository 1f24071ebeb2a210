#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "platform/Scheduler.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtSchedulerDriver.h"

namespace brelix {
namespace {

int argc = 1;
char arg0[] = "platform_tests";
char* argv[] = {arg0, nullptr};

// A reply wait on the production pump sleeps in the event dispatcher until
// the next timer is due: a 20 ms wait takes a handful of pumps, where a
// spinning loop would take thousands.
TEST(QtPumpTest, WaitSleepsUntilTheNextTimerAndDeliversQtEvents) {
  QCoreApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtEventPump pump(scheduler);
  bool fired = false;
  bool qtEvent = false;
  scheduler.AddTimer(
      20, [&] { fired = true; }, true);
  QTimer::singleShot(0, [&] { qtEvent = true; });
  int pumps = 0;
  while (!fired && pumps < 10000) {
    pump.PumpOnce();
    ++pumps;
  }
  EXPECT_TRUE(fired);
  EXPECT_TRUE(qtEvent);
  EXPECT_GE(clock.NowMs(), 20);
  EXPECT_LE(pumps, 40);
}

// The scheduler runs from Qt's own loop, and a tick that waits inside
// itself still gets its next ticks (Qt alone would not re-enter the slot).
TEST(QtPumpTest, DriverFiresTheRunningTimerAgainInsideItsWait) {
  QCoreApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtEventPump pump(scheduler);
  QtSchedulerDriver driver(scheduler);
  QEventLoop loop;
  int ticks = 0;
  int nestedTicks = 0;
  bool inWait = false;
  scheduler.AddTimer(
      5,
      [&] {
        ++ticks;
        if (inWait) {
          ++nestedTicks;
          return;
        }
        if (ticks != 1) return;
        inWait = true;
        while (nestedTicks < 3) pump.PumpOnce();
        inWait = false;
        loop.quit();
      },
      true);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);  // a safety net only
  driver.Start();
  loop.exec();
  driver.Stop();
  EXPECT_EQ(nestedTicks, 3);
  EXPECT_FALSE(driver.Running());
}

// A timer enabled from an ordinary Qt event (a press starting the
// auto-repeat) while the driver sleeps toward a far timer fires at its own
// time, not when the far one is due.
TEST(QtPumpTest, DriverWakesForATimerEnabledWhileItSleeps) {
  QCoreApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtSchedulerDriver driver(scheduler);
  QEventLoop loop;
  std::vector<const char*> order;
  scheduler.AddTimer(
      800,
      [&] {
        order.push_back("far");
        loop.quit();
      },
      true);
  const Scheduler::TimerId near = scheduler.AddTimer(20, [&] {
    order.push_back("near");
    loop.quit();
  });
  QTimer::singleShot(10, [&] { scheduler.SetEnabled(near, true); });
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);  // a safety net only
  driver.Start();
  loop.exec();
  driver.Stop();
  ASSERT_FALSE(order.empty());
  EXPECT_STREQ(order.front(), "near");
}

// With only slow timers running the driver wakes for them, not on a short
// fixed period: an idle console stays asleep.
TEST(QtPumpTest, DriverSleepsUntilTheNextDueTimer) {
  QCoreApplication app(argc, argv);
  QtClock clock;
  Scheduler scheduler(clock);
  QtSchedulerDriver driver(scheduler);
  QEventLoop loop;
  int ticks = 0;
  scheduler.AddTimer(
      60,
      [&] {
        if (++ticks == 4) loop.quit();
      },
      true);
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);  // a safety net only
  driver.Start();
  loop.exec();
  driver.Stop();
  EXPECT_EQ(ticks, 4);
  // Two arms per firing (before and after the callbacks), a few more for a
  // timer that came a millisecond early; a 5 ms period would be ~50.
  EXPECT_LE(driver.Arms(), 16);
}

}  // namespace
}  // namespace brelix
