#pragma once

#include <vector>

#include "link/BusyScope.h"

namespace brelix {

// Records every enable and disable of the console.
class RecordingBusyUi final : public BusyUi {
 public:
  std::vector<bool> calls;
  void SetConsoleEnabled(bool enabled) override { calls.push_back(enabled); }
};

}  // namespace brelix
