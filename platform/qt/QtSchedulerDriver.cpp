#include "platform/qt/QtSchedulerDriver.h"

#include <algorithm>

namespace brelix {

QtSchedulerDriver::QtSchedulerDriver(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtSchedulerDriver::Fire);
  scheduler_.SetWakeHook([this] { ArmIfSooner(); });
}

QtSchedulerDriver::~QtSchedulerDriver() { scheduler_.SetWakeHook(nullptr); }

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
  // The callbacks moved the due times on.
  if (running_) Arm();
}

int QtSchedulerDriver::WaitMs() const {
  const std::optional<std::int64_t> due = scheduler_.NextDue();
  if (!due) return kMaxWaitMs;
  const std::int64_t left = *due - scheduler_.clock().NowMs();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kMaxWaitMs));
}

void QtSchedulerDriver::Arm() {
  timer_.start(WaitMs());
  ++arms_;
}

void QtSchedulerDriver::ArmIfSooner() {
  if (!running_) return;
  const int waitMs = WaitMs();
  if (timer_.isActive() && timer_.remainingTime() <= waitMs) return;
  timer_.start(waitMs);
  ++arms_;
}

}  // namespace brelix
