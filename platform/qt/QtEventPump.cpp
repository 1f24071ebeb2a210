/*
 * Runs one step of a reply wait: it sleeps in Qt's dispatcher until the scheduler's next wake-up,
 * then fires the due timers.
 */
#include "platform/qt/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace brelix {

QtEventPump::QtEventPump(Scheduler& scheduler) : scheduler_(scheduler) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::PumpOnce() {
  const int waitMs = scheduler_.WaitMs(kMaxWaitMs);
  if (waitMs > 0) {
    wake_.start(waitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Stopped so that a wake-up left over from an early return cannot fire during a later wait.
    wake_.stop();
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  scheduler_.RunDue();
}

}  // namespace brelix
