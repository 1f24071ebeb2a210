#pragma once

namespace brelix {

// Processes pending events once: in the console, window events with a short
// wait and then every due scheduler timer; in tests, the next due event of a
// virtual clock. Reply waits call it in a loop, so it may run re-entrantly.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void PumpOnce() = 0;
};

}  // namespace brelix
