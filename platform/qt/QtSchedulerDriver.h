#pragma once

#include <QObject>
#include <QTimer>

#include "platform/Scheduler.h"

namespace brelix {

// Runs the scheduler from any Qt event loop with one precise timer, armed
// for the next due timer. The scheduler tells it when a timer becomes due
// sooner (enabled from a mouse press, say), so it sleeps until the next
// due time instead of waking on a short fixed period; kMaxWaitMs only
// bounds a sleep with nothing due. It is armed once per wake-up, after the
// due timers ran; a nested event loop that a callback opens (a modal message
// box, a dialog, a menu) re-arms it before each of its sleeps, so it keeps
// firing it there; Qt starts a restarted timer afresh, so its slot being on
// the stack does not hold it back. Reply waits are served by QtEventPump,
// which calls the scheduler itself.
class QtSchedulerDriver : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxWaitMs = 1000;

  explicit QtSchedulerDriver(Scheduler& scheduler, QObject* parent = nullptr);
  ~QtSchedulerDriver() override;
  void Start();
  void Stop();
  bool Running() const { return running_; }

  // Qt timer starts so far: each is one wake-up of the event loop.
  long long Arms() const { return arms_; }

 private:
  void Fire();
  void AboutToBlock();
  void Arm();
  void ArmIfSooner();

  Scheduler& scheduler_;
  QTimer timer_;
  bool running_ = false;
  // Depth of Fire's RunDue (nested through modal loops).
  int firing_ = 0;
  long long arms_ = 0;
};

}  // namespace brelix
