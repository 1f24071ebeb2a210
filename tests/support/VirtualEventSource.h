#pragma once

#include <cstdint>
#include <optional>

namespace brelix {

// Something besides the scheduler that has work at a virtual time (a
// simulated device's replies).
class VirtualEventSource {
 public:
  virtual ~VirtualEventSource() = default;
  virtual std::optional<std::int64_t> NextDue() const = 0;
  virtual void RunDue(std::int64_t now) = 0;
};

}  // namespace brelix
