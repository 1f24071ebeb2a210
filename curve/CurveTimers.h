#pragma once

namespace brelix {

// The main window's curve timers: idle (700 ms), selection fade and redraw.
enum class CurveTimer { kNoOper, kGradient, kDrawWave };

class CurveTimers {
 public:
  virtual ~CurveTimers() = default;
  virtual void SetTimerEnabled(CurveTimer timer, bool enabled) = 0;
};

class NullCurveTimers final : public CurveTimers {
 public:
  void SetTimerEnabled(CurveTimer, bool) override {}
};

}  // namespace brelix
