#pragma once

#include <QObject>
#include <QTimer>

#include "platform/Scheduler.h"

namespace brelix {

// Runs the scheduler from Qt's main event loop with one precise timer,
// re-armed after every run for the next due timer (at most kMaxWaitMs
// ahead, so timers enabled meanwhile start on time). Waits inside a timer
// run are served by QtEventPump, which calls the scheduler itself.
class QtSchedulerDriver : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxWaitMs = 5;

  explicit QtSchedulerDriver(Scheduler& scheduler, QObject* parent = nullptr);
  void Start();
  void Stop();
  bool Running() const { return running_; }

 private:
  void Fire();
  void Arm();

  Scheduler& scheduler_;
  QTimer timer_;
  bool running_ = false;
};

}  // namespace brelix
