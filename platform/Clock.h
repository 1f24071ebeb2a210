#pragma once

#include <cstdint>

namespace brelix {

// Milliseconds since the console started.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
};

}  // namespace brelix
