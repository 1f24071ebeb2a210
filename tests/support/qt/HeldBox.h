#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualPump.h"

namespace brelix::test {

// A message box left open for ms of virtual time as a real one is: a modal
// event loop of its own runs (Qt counts it as a loop level, as it does
// QMessageBox::exec), and at each of its turns the console's pump runs what
// falls due: timers, the simulated processor's replies and, with a
// QtEventsSource, Qt's posted events.
inline void HoldBoxOpen(VirtualPump& pump, VirtualClock& clock, std::int64_t ms) {
  QEventLoop loop;
  const std::int64_t end = clock.NowMs() + ms;
  QTimer turn;
  QObject::connect(&turn, &QTimer::timeout, [&] {
    const std::optional<std::int64_t> next = pump.NextDue();
    if (clock.NowMs() >= end || !next || *next > end) {
      clock.AdvanceTo(end);
      loop.quit();
      return;
    }
    pump.PumpOnce();
  });
  turn.start(0);
  loop.exec();
}

}  // namespace brelix::test
