#pragma once

#include <QTimer>

#include "platform/EventPump.h"
#include "platform/Scheduler.h"

namespace brelix {

// The pump of the reply waits: processes Qt's pending events, sleeping in
// the event dispatcher until the next scheduler timer is due (at most
// kMaxWaitMs), then runs the due scheduler timers. It never spins: with
// nothing to do it blocks in the dispatcher.
class QtEventPump : public EventPump {
 public:
  static constexpr int kMaxWaitMs = 5;

  explicit QtEventPump(Scheduler& scheduler);
  void PumpOnce() override;

 private:
  Scheduler& scheduler_;
  // Only wakes the dispatcher; its own handler does nothing, so Qt's rule
  // against re-entering a running timer never holds it back in nested waits.
  QTimer wake_;
};

}  // namespace brelix
