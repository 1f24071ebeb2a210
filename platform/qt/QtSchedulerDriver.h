#pragma once

#include <QObject>
#include <QTimer>

#include "platform/Scheduler.h"

namespace brelix {

// Runs the scheduler from any Qt event loop with one precise timer, armed
// for the next due timer (at most kMaxWaitMs ahead, so timers enabled
// meanwhile start on time). It is re-armed before the due timers run, so a
// nested event loop that a callback opens (a modal message box, a dialog,
// a menu) keeps firing it; Qt starts a restarted timer afresh, so its slot
// being on the stack does not hold it back. Reply waits are served by
// QtEventPump, which calls the scheduler itself.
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
