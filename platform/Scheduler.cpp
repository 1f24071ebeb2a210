#include "platform/Scheduler.h"

#include <algorithm>
#include <utility>

namespace brelix {

Scheduler::TimerId Scheduler::AddTimer(int intervalMs, std::function<void()> callback,
                                       bool enabled) {
  Timer t;
  t.id = nextId_++;
  t.interval = intervalMs;
  t.callback = std::make_shared<std::function<void()>>(std::move(callback));
  timers_.push_back(std::move(t));
  if (enabled) SetEnabled(timers_.back().id, true);
  return timers_.back().id;
}

void Scheduler::RemoveTimer(TimerId id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

Scheduler::Timer* Scheduler::Find(TimerId id) {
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

int Scheduler::Interval(TimerId id) const {
  const Timer* t = Find(id);
  return t == nullptr ? 0 : t->interval;
}

void Scheduler::RunDue(std::int64_t now) {
  // Visit the ids present at the start; callbacks may add or remove timers,
  // so each is looked up again before it fires.
  std::vector<TimerId> ids;
  ids.reserve(timers_.size());
  for (const Timer& t : timers_) ids.push_back(t.id);
  for (TimerId id : ids) {
    Timer* t = Find(id);
    if (t == nullptr || !t->enabled || t->interval <= 0 || t->due > now) continue;
    // Rearm before the callback, so a nested RunDue sees it as not yet due.
    t->due = now + t->interval;
    std::shared_ptr<std::function<void()>> cb = t->callback;
    if (cb && *cb) (*cb)();
  }
}

std::optional<std::int64_t> Scheduler::NextDue() const {
  std::optional<std::int64_t> best;
  for (const Timer& t : timers_)
    if (t.enabled && t.interval > 0 && (!best || t.due < *best)) best = t.due;
  return best;
}

}  // namespace brelix
