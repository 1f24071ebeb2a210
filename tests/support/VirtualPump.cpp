/*
 * Drives virtual time. It finds the earliest due time among the scheduler and every source, jumps
 * the clock there and runs what is due.
 */
#include "tests/support/VirtualPump.h"

#include <stdexcept>

namespace brelix {

std::optional<std::int64_t> VirtualPump::NextDue() const {
  std::optional<std::int64_t> next = scheduler_.NextDue();
  for (const VirtualEventSource* s : sources_) {
    const std::optional<std::int64_t> due = s->NextDue();
    // An earlier source time replaces the scheduler's; an equal one changes nothing.
    if (due && (!next || *due < *next)) next = due;
  }
  return next;
}

void VirtualPump::PumpOnce() {
  // The pump count is checked first, so a loop that makes no progress throws even when time never
  // moves.
  if (++pumps_ > pumpLimit_) throw std::runtime_error("pump limit passed");
  const std::optional<std::int64_t> next = NextDue();
  if (next)
    clock_.AdvanceTo(*next);
  else
    clock_.Advance(kIdleStepMs);
  // The time limit is checked after the jump, so a jump past it throws before anything runs.
  if (clock_.NowMs() > limitMs_) throw std::runtime_error("virtual time limit passed");
  const std::int64_t now = clock_.NowMs();
  if (timersFirst_) scheduler_.RunDue(now);
  for (VirtualEventSource* s : sources_) s->RunDue(now);
  if (!timersFirst_) scheduler_.RunDue(now);
}

void VirtualPump::RunFor(std::int64_t ms) {
  const std::int64_t end = clock_.NowMs() + ms;
  for (;;) {
    const std::optional<std::int64_t> next = NextDue();
    // Events after the end are left queued and events exactly at the end run; the clock then
    // reaches the end even if nothing was due.
    if (!next || *next > end) break;
    PumpOnce();
  }
  clock_.AdvanceTo(end);
}

}  // namespace brelix
