/*
 * Keeps timers in a vector ordered by id, to which AddTimer appends with ever-growing ids so Find
 * can bisect. Enabling a timer, changing its interval or calling SetNextDue sets an absolute due
 * time and calls the wake hook. RunDue walks the vector, fires each due timer and rearms it.
 * NextDue and WaitMs read the same vector to tell an event loop how long to sleep, moving a slack
 * timer's wake-up onto a firm timer's due time. layout_ counts additions and removals so RunDue
 * knows when a callback has moved the vector.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <utility>

namespace brelix {

Scheduler::TimerId Scheduler::AddTimer(int intervalMs, std::function<void()> callback,
                                       bool enabled) {
  Timer t;
  const TimerId id = nextId_++;
  t.id = id;
  t.interval = intervalMs;
  t.callback = std::make_shared<std::function<void()>>(std::move(callback));
  timers_.push_back(std::move(t));
  ++layout_;
  // Enabling goes through SetEnabled after the push, so Find sees the new timer, its due time
  // becomes now plus the interval and the wake hook runs.
  if (enabled) SetEnabled(id, true);
  return id;
}

void Scheduler::RemoveTimer(TimerId id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
  ++layout_;
}

Scheduler::Timer* Scheduler::Find(TimerId id) {
  // Reuses the const overload's bisection and casts its result back for callers that change the
  // timer.
  return const_cast<Timer*>(std::as_const(*this).Find(id));
}

const Scheduler::Timer* Scheduler::Find(TimerId id) const {
  auto it = std::lower_bound(timers_.begin(), timers_.end(), id,
                             [](const Timer& t, TimerId wanted) { return t.id < wanted; });
  return it == timers_.end() || it->id != id ? nullptr : &*it;
}

void Scheduler::SetEnabled(TimerId id, bool enabled) {
  Timer* t = Find(id);
  if (t == nullptr || t->enabled == enabled) return;
  t->enabled = enabled;
  // Disabling never brings a wake-up forward, so it returns before the wake hook.
  if (!enabled) return;
  t->due = clock_.NowMs() + t->interval;
  Wake();
}

bool Scheduler::Enabled(TimerId id) const {
  const Timer* t = Find(id);
  return t != nullptr && t->enabled;
}

void Scheduler::SetInterval(TimerId id, int intervalMs) {
  Timer* t = Find(id);
  if (t == nullptr) return;
  t->interval = intervalMs;
  if (!t->enabled) return;
  t->due = clock_.NowMs() + intervalMs;
  Wake();
}

void Scheduler::SetNextDue(TimerId id, std::int64_t dueMs) {
  Timer* t = Find(id);
  // A disabled timer is left alone here; enabling it later sets its due time from now anyway.
  if (t == nullptr || !t->enabled) return;
  t->due = dueMs;
  Wake();
}

bool Scheduler::Reached(TimerId id, std::int64_t now) const {
  const Timer* t = Find(id);
  return t != nullptr && t->reachedAt == now;
}

int Scheduler::Interval(TimerId id) const {
  const Timer* t = Find(id);
  return t == nullptr ? 0 : t->interval;
}

void Scheduler::RunDue(std::int64_t now) {
  // Visits the timers present at the start, in id order. Callbacks may add
  // or remove timers, which moves the vector: then the walk resumes after
  // the last id visited.
  const TimerId lastAtStart = nextId_ - 1;
  std::size_t i = 0;
  // Timers added by callbacks get ids above lastAtStart and wait for the next call.
  while (i < timers_.size() && timers_[i].id <= lastAtStart) {
    Timer& t = timers_[i];
    // Stamped before the due check, so Reached also holds for timers that were visited but not
    // due.
    t.reachedAt = now;
    if (!t.enabled || t.interval <= 0 || t.due > now) {
      ++i;
      continue;
    }
    // Rearm before the callback, so a nested RunDue sees it as not yet due.
    t.due = now + t.interval;
    const TimerId id = t.id;
    const std::uint64_t layout = layout_;
    // Copying the shared pointer keeps the callback alive even if it removes its own timer; the id
    // is saved because t may dangle once the vector moves.
    std::shared_ptr<std::function<void()>> cb = t.callback;
    if (cb && *cb) (*cb)();
    if (layout == layout_) {
      ++i;
      continue;
    }
    // Example: ids 1, 2 and 5, and the callback of 2 removes 1; upper_bound of 2 finds 5 at index
    // 1, so no timer is skipped or visited twice.
    i = static_cast<std::size_t>(
        std::upper_bound(timers_.begin(), timers_.end(), id,
                         [](TimerId wanted, const Timer& x) { return wanted < x.id; }) -
        timers_.begin());
  }
}

void Scheduler::SetSlack(TimerId id, int slackMs) {
  Timer* t = Find(id);
  if (t == nullptr || t->slack == slackMs) return;
  t->slack = std::max(slackMs, 0);
  // Less slack may bring the wake-up forward.
  if (t->enabled) Wake();
}

void Scheduler::SetPace(TimerId id, int paceMs) {
  Timer* t = Find(id);
  if (t == nullptr || t->pace == paceMs) return;
  t->pace = std::max(paceMs, 0);
  if (t->enabled) Wake();
}

std::optional<std::int64_t> Scheduler::JoinPoint(const Timer& t) const {
  std::optional<std::int64_t> join;
  for (const Timer& firm : timers_) {
    // Only enabled firm timers, without slack and due no earlier than t, can be joined.
    if (!firm.enabled || firm.interval <= 0 || firm.slack != 0 || firm.due < t.due) continue;
    std::int64_t at = firm.due;
    // Example: t due at 100 with slack 30, and a firm timer due at 220 with pace 50. The
    // calculation 220 - (120 / 50) * 50 gives 120, which is within 30 of 100, so t joins at 120.
    if (firm.pace > 0 && t.slack < firm.pace) at -= (firm.due - t.due) / firm.pace * firm.pace;
    if (at - t.due <= t.slack && (!join || at < *join)) join = at;
  }
  return join;
}

std::optional<std::int64_t> Scheduler::NextDue() const {
  std::optional<std::int64_t> best;
  const auto consider = [&best](std::int64_t at) {
    if (!best || at < *best) best = at;
  };
  for (const Timer& t : timers_) {
    if (!t.enabled || t.interval <= 0) continue;
    consider(t.slack == 0 ? t.due : JoinPoint(t).value_or(t.due));
  }
  return best;
}

int Scheduler::WaitMs(int maxMs) const {
  const std::optional<std::int64_t> due = NextDue();
  if (!due) return maxMs;
  const std::int64_t left = *due - clock_.NowMs();
  // Example: due at 1000 and now 1003 gives -3, which is clamped to 0 so the loop does not sleep.
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, maxMs));
}

}  // namespace brelix
