#include "platform/qt/QtSchedulerDriver.h"

#include <algorithm>

namespace brelix {

QtSchedulerDriver::QtSchedulerDriver(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtSchedulerDriver::Fire);
}

void QtSchedulerDriver::Start() {
  running_ = true;
  Arm();
}

void QtSchedulerDriver::Stop() {
  running_ = false;
  timer_.stop();
}

void QtSchedulerDriver::Fire() {
  // Armed before the callbacks run: one of them may open a modal box, a
  // dialog or a menu, whose own event loop must keep firing our timers.
  if (running_) Arm();
  scheduler_.RunDue();
  // A callback may have enabled a timer that is due sooner.
  if (running_) Arm();
}

void QtSchedulerDriver::Arm() {
  int waitMs = kMaxWaitMs;
  if (const std::optional<std::int64_t> due = scheduler_.NextDue()) {
    const std::int64_t left = *due - scheduler_.clock().NowMs();
    waitMs = static_cast<int>(std::clamp<std::int64_t>(left, 0, kMaxWaitMs));
  }
  timer_.start(waitMs);
}

}  // namespace brelix
