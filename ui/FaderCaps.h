#pragma once

namespace brelix {

// The upper limits of the main window's three common faders (0 music,
// 1 microphone, 2 effect), which the device settings dialog's maximum
// levels set. The main window implements it.
class FaderCaps {
 public:
  virtual ~FaderCaps() = default;
  virtual void SetFaderCap(int fader, int maxValue) = 0;
};

class NullFaderCaps final : public FaderCaps {
 public:
  void SetFaderCap(int, int) override {}
};

}  // namespace brelix
