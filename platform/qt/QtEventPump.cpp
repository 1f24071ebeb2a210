#include "platform/qt/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

namespace brelix {

QtEventPump::QtEventPump(Scheduler& scheduler) : scheduler_(scheduler) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

int QtEventPump::WaitMs() const {
  const std::optional<std::int64_t> due = scheduler_.NextDue();
  if (!due) return kMaxWaitMs;
  const std::int64_t left = *due - scheduler_.clock().NowMs();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kMaxWaitMs));
}

void QtEventPump::PumpOnce() {
  const int waitMs = WaitMs();
  if (waitMs > 0) {
    wake_.start(waitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  scheduler_.RunDue();
}

}  // namespace brelix
