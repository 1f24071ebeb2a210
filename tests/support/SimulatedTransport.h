#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "link/Transport.h"
#include "tests/support/SimulatedProcessor.h"
#include "tests/support/VirtualEventSource.h"

namespace brelix {

// Frame-level adapter: the link's transport wired straight to a simulated
// processor. Whatever the link sends goes to the processor at once; the
// processor's reply chunks arrive through DataArrival when the virtual pump
// reaches their time. Add it to the VirtualPump as a source.
class SimulatedTransport : public Transport, public VirtualEventSource {
 public:
  SimulatedTransport(SimulatedProcessor& processor, const Clock& clock)
      : processor_(processor), clock_(clock) {}

  bool SendData(std::span<const std::uint8_t> data) override;
  // Sends fail (and reach nothing) while set.
  void SetFailSends(bool fail) { failSends_ = fail; }
  // Everything handed to SendData, in order.
  const std::vector<std::vector<std::uint8_t>>& Sent() const { return sent_; }
  // When each of them was handed over, on the virtual clock.
  const std::vector<std::int64_t>& SentAtMs() const { return sentAtMs_; }

  std::optional<std::int64_t> NextDue() const override;
  void RunDue(std::int64_t now) override;

 private:
  SimulatedProcessor& processor_;
  const Clock& clock_;
  bool failSends_ = false;
  std::vector<std::vector<std::uint8_t>> sent_;
  std::vector<std::int64_t> sentAtMs_;
  // Chunks taken from the processor but not yet delivered; a handler that
  // runs the event loop gets the next ones in order.
  std::deque<std::vector<std::uint8_t>> inbox_;
};

}  // namespace brelix
