#include "platform/qt/QtSchedulerDriver.h"

#include <QAbstractEventDispatcher>

#include "platform/DepthScope.h"

namespace brelix {

QtSchedulerDriver::QtSchedulerDriver(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtSchedulerDriver::Fire);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &QtSchedulerDriver::AboutToBlock);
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
  {
    DepthScope firing(firing_);
    scheduler_.RunDue();
  }
  // The callbacks moved the due times on.
  if (running_) Arm();
}

void QtSchedulerDriver::AboutToBlock() {
  // A callback opened a modal box, a dialog or a menu, whose own event loop
  // is about to sleep: armed first, so it keeps firing our timers. Changes
  // made in that loop are caught here too, before each sleep.
  if (firing_ > 0 && running_) Arm();
}

void QtSchedulerDriver::Arm() {
  timer_.start(scheduler_.WaitMs(kMaxWaitMs));
  ++arms_;
}

void QtSchedulerDriver::ArmIfSooner() {
  // While the callbacks run, the arm after them (or before a nested loop
  // sleeps) sees every change.
  if (!running_ || firing_ > 0) return;
  const int waitMs = scheduler_.WaitMs(kMaxWaitMs);
  if (timer_.isActive() && timer_.remainingTime() <= waitMs) return;
  timer_.start(waitMs);
  ++arms_;
}

}  // namespace brelix
