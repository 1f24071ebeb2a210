#pragma once

#include <cstdint>

#include "curve/BandEditor.h"
#include "curve/CurveTimers.h"
#include "platform/Scheduler.h"

namespace brelix {

// Pointer, key and wheel input on the curve picture and the timers that
// belong to the curve, all timers of the console's Scheduler so that they
// keep running inside every reply wait:
//   tmrDrawWave   1 ms   composes one frame, then sends the pending edits
//   tmrNoOper   700 ms   idle after a selection: starts the fade
//   tmrGradient  70 ms   one fade step
//   Timer7       10 ms   one wheel notch as a key step
//   tmrLongPress 50 ms   Left/Right held: frequency steps from the fifth tick
// Input is refused while a whole operation holds the console busy.
class CurveInput : public CurveTimers {
 public:
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;
  static constexpr int kMiddleButton = 4;
  static constexpr int kKeyEnd = 35;
  static constexpr int kKeyHome = 36;
  static constexpr int kKeyLeft = 37;
  static constexpr int kKeyUp = 38;
  static constexpr int kKeyRight = 39;
  static constexpr int kKeyDown = 40;

  CurveInput(Scheduler& scheduler, BandEditor& editor, UndoPoints& undo);
  ~CurveInput() override;
  CurveInput(const CurveInput&) = delete;
  CurveInput& operator=(const CurveInput&) = delete;

  void SetTimerEnabled(CurveTimer timer, bool enabled) override;

  // Picture events; x and y in picture pixels.
  void MouseDown(int button, float x, float y);
  void MouseMove(float x, float y);
  void MouseUp();
  void KeyDown(int keyCode, int shift);
  void KeyUp(int keyCode);
  // The picture lost the focus or its window was deactivated: a held arrow
  // key's key-up will not come here.
  void FocusLost();
  // One wheel notch recorded by the wheel hook: Timer7 does its key step.
  void WheelNotch(bool wheelDown, std::uint8_t wheelCtrl);

  // Neighbour bands that can be selected, or -1.
  std::int32_t FindNextBand() const;
  std::int32_t FindPrevBand() const;

  bool ArrowKeyHeld() const { return arrowKeyHeld_; }
  std::int32_t LongPressTicks() const { return longPressTicks_; }
  bool LongPressLeft() const { return longPressLeft_; }

  Scheduler::TimerId tmrDrawWave = 0;
  Scheduler::TimerId tmrNoOper = 0;
  Scheduler::TimerId tmrGradient = 0;
  Scheduler::TimerId Timer7 = 0;
  Scheduler::TimerId tmrLongPress = 0;

 private:
  void tmrDrawWave_Timer();
  void tmrNoOper_Timer();
  void tmrGradient_Timer();
  void Timer7_Timer();
  void tmrLongPress_Timer();
  void EndLongPress();
  bool Refused() const;
  BandInfo* Selected();
  void StepQ(BandInfo& s, bool up);

  Scheduler& scheduler_;
  BandEditor& editor_;
  DrawWaves& waves_;
  UndoPoints& undo_;
  bool arrowKeyHeld_ = false;
  std::int32_t longPressTicks_ = 0;
  bool longPressLeft_ = false;
  std::uint64_t longPressGeneration_ = 0;
  bool wheelDown_ = false;
  std::uint8_t wheelCtrl_ = 0;
};

}  // namespace brelix
