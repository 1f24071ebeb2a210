#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"

namespace brelix {

// The console's own timers. A timer fires when it is enabled and its
// interval has passed since it was enabled or last fired. RunDue may be
// called from inside a timer's callback (a reply wait started by a timer),
// and then fires due timers again, the running one included; timers may be
// added, changed or removed from callbacks.
class Scheduler {
 public:
  using TimerId = int;

  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  TimerId AddTimer(int intervalMs, std::function<void()> callback, bool enabled = false);
  void RemoveTimer(TimerId id);

  // Enabling a disabled timer starts its interval now; enabling an enabled
  // timer changes nothing. An interval of 0 or less never fires.
  void SetEnabled(TimerId id, bool enabled);
  bool Enabled(TimerId id) const;
  // Changing the interval of an enabled timer restarts it.
  void SetInterval(TimerId id, int intervalMs);
  int Interval(TimerId id) const;
  // An enabled timer fires next at dueMs (in the next RunDue when that has
  // come), then at its interval again.
  void SetNextDue(TimerId id, std::int64_t dueMs);
  // A RunDue at now has come to this timer's turn, whether it fired or was
  // not due: what runs later in that millisecond comes after its turn.
  bool Reached(TimerId id, std::int64_t now) const;

  // Fires every enabled timer whose due time is at or before now, in the
  // order the timers were added. Each fires at most once per call.
  void RunDue(std::int64_t now);
  void RunDue() { RunDue(clock_.NowMs()); }

  // A timer with slack may run up to slackMs after its due time, so that it
  // shares a wake-up with a timer without slack due within that time (a
  // poll that joins the link tick): NextDue then names that timer's due
  // time. A timer due with nothing to join runs on time. 0: none.
  void SetSlack(TimerId id, int slackMs);
  // A timer that sleeps through ticks of this pace that have nothing to do
  // (its interval stays the pace, its next due time is moved on): a timer
  // whose slack is less than the pace, which would always have joined one
  // of those ticks, runs at that tick's time. 0: none.
  void SetPace(TimerId id, int paceMs);

  // When the next wake-up should be: the earliest due time of an enabled
  // timer, put off by the slack of the timers that have it.
  std::optional<std::int64_t> NextDue() const;
  // How long an event loop may sleep before the next wake-up: 0 when a
  // timer is due already, never more than maxMs (maxMs with nothing due).
  int WaitMs(int maxMs) const;

  const Clock& clock() const { return clock_; }

  // Called whenever a timer may have become due sooner than before (added
  // enabled, enabled, or its interval changed while enabled), so an event
  // loop sleeping until the earlier NextDue can wake in time.
  void SetWakeHook(std::function<void()> hook) { wakeHook_ = std::move(hook); }

 private:
  struct Timer {
    TimerId id = 0;
    int interval = 0;
    int slack = 0;
    int pace = 0;
    bool enabled = false;
    std::int64_t due = 0;
    std::int64_t reachedAt = -1;
    std::shared_ptr<std::function<void()>> callback;
  };
  Timer* Find(TimerId id);
  const Timer* Find(TimerId id) const;
  // The wake-up that a timer with slack joins, if any.
  std::optional<std::int64_t> JoinPoint(const Timer& t) const;

  void Wake() {
    if (wakeHook_) wakeHook_();
  }

  const Clock& clock_;
  // Ordered by id (ids only grow), so a timer is found by bisection: the
  // console holds a timer per slider and RunDue looks each one up.
  std::vector<Timer> timers_;
  TimerId nextId_ = 1;
  // Bumped when timers are added or removed (the vector may move).
  std::uint64_t layout_ = 0;
  std::function<void()> wakeHook_;
};

}  // namespace brelix
