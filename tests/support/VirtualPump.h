#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/EventPump.h"
#include "platform/Scheduler.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualEventSource.h"

namespace brelix {

// The event pump of tests: each PumpOnce jumps the virtual clock to the
// next due scheduler timer or source event and runs what is due, so a wait
// of 600 ms costs no real time. With nothing due the clock moves on by
// kIdleStepMs. Past the time limit, or past the pump limit (a loop that
// pumps without end while time barely moves), it throws, so a wait that
// can never end fails the test instead of hanging it.
class VirtualPump : public EventPump {
 public:
  static constexpr std::int64_t kIdleStepMs = 1;
  static constexpr std::int64_t kDefaultLimitMs = 3'600'000;

  VirtualPump(VirtualClock& clock, Scheduler& scheduler) : clock_(clock), scheduler_(scheduler) {}

  void AddSource(VirtualEventSource& source) { sources_.push_back(&source); }
  void SetLimitMs(std::int64_t limit) { limitMs_ = limit; }
  void SetPumpLimit(std::int64_t pumps) { pumpLimit_ = pumps; }
  // Which runs first when a source event and a timer fall due in the same
  // millisecond: the sources (input before timers, the default) or the
  // timers. A real event loop may do either.
  void SetTimersFirst(bool timersFirst) { timersFirst_ = timersFirst; }

  void PumpOnce() override;
  // Pumps until the clock has advanced by ms (events due at the end run).
  void RunFor(std::int64_t ms);

  std::int64_t PumpCount() const { return pumps_; }
  std::optional<std::int64_t> NextDue() const;

 private:
  VirtualClock& clock_;
  Scheduler& scheduler_;
  std::vector<VirtualEventSource*> sources_;
  std::int64_t limitMs_ = kDefaultLimitMs;
  std::int64_t pumpLimit_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t pumps_ = 0;
  bool timersFirst_ = false;
};

}  // namespace brelix
