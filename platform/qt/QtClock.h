#pragma once

#include <QElapsedTimer>

#include "platform/Clock.h"

namespace brelix {

// Monotonic milliseconds since construction.
class QtClock : public Clock {
 public:
  QtClock() { timer_.start(); }
  std::int64_t NowMs() const override { return timer_.elapsed(); }

 private:
  QElapsedTimer timer_;
};

}  // namespace brelix
