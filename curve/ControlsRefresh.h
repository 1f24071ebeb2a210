#pragma once

namespace brelix {

// The main window's controls as the curve reaches them after a whole-page
// change: every control of the page shows the table again, and the curve
// is drawn again from it.
class ControlsRefresh {
 public:
  virtual ~ControlsRefresh() = default;
  virtual void RefreshControlsFromTable() = 0;
};

class NullControlsRefresh final : public ControlsRefresh {
 public:
  void RefreshControlsFromTable() override {}
};

}  // namespace brelix
