#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace brelix {

// A clock that moves only when told to.
class VirtualClock : public Clock {
 public:
  std::int64_t NowMs() const override { return now_; }
  void Advance(std::int64_t ms) { now_ += ms; }
  // Moves forward to t; never backwards.
  void AdvanceTo(std::int64_t t) {
    if (t > now_) now_ = t;
  }

 private:
  std::int64_t now_ = 0;
};

}  // namespace brelix
