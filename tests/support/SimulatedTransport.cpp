/*
 * Passes the link's sends to the simulated processor at once. Its ready reply chunks reach the
 * link through DataArrival when the virtual pump runs this source.
 */
#include "tests/support/SimulatedTransport.h"

namespace brelix {

bool SimulatedTransport::SendData(std::span<const std::uint8_t> data) {
  sent_.emplace_back(data.begin(), data.end());
  sentAtMs_.push_back(clock_.NowMs());
  // A failed send is still recorded with its time but never reaches the processor.
  if (failSends_) return false;
  processor_.ReceiveFromHost(data);
  return true;
}

std::optional<std::int64_t> SimulatedTransport::NextDue() const {
  // Undelivered chunks make this source due now, so the pump comes back without moving the clock.
  if (!inbox_.empty()) return clock_.NowMs();
  return processor_.NextReadyMs();
}

void SimulatedTransport::RunDue(std::int64_t now) {
  for (std::vector<std::uint8_t>& chunk : processor_.TakeReady(now))
    inbox_.push_back(std::move(chunk));
  while (!inbox_.empty()) {
    // Each chunk is removed before it is raised, so a handler that pumps again re-enters here and
    // gets the next chunk, not the same one.
    const std::vector<std::uint8_t> chunk = std::move(inbox_.front());
    inbox_.pop_front();
    RaiseDataArrival(chunk);
  }
}

}  // namespace brelix
