#pragma once

#include <QCoreApplication>
#include <cstdint>
#include <optional>

#include "tests/support/VirtualEventSource.h"

namespace brelix::test {

// The window system's events, run at every turn of a virtual pump as the
// program's own pump runs them inside each wait: posted events, deferred
// deletions among them, are delivered where the program delivers them.
class QtEventsSource : public VirtualEventSource {
 public:
  std::optional<std::int64_t> NextDue() const override { return std::nullopt; }
  void RunDue(std::int64_t) override { QCoreApplication::processEvents(); }
};

}  // namespace brelix::test
