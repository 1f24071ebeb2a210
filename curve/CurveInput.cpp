/*
 * Turns pointer, key and wheel input into band edits through BandEditor, and drives the curve's
 * timers. An edit changes the selected band record and the table, then calls ApplySelectedBand,
 * MarkPendingSend and SelectBand. The one-shot tmrDrawWave later draws a frame and sends what was
 * recorded. Left/Right works on release: a short press selects the neighbour band, and a press
 * held to the fifth 50 ms tick steps the frequency on every tick. List generations stop a press
 * from acting on a list rebuilt under it.
 */
#include "curve/CurveInput.h"

#include <cmath>

namespace brelix {

CurveInput::CurveInput(Scheduler& scheduler, BandEditor& editor, UndoPoints& undo)
    : scheduler_(scheduler), editor_(editor), waves_(editor.Waves()), undo_(undo) {
  tmrDrawWave = scheduler_.AddTimer(1, [this] { tmrDrawWave_Timer(); });
  tmrNoOper = scheduler_.AddTimer(700, [this] { tmrNoOper_Timer(); });
  tmrGradient = scheduler_.AddTimer(70, [this] { tmrGradient_Timer(); });
  Timer7 = scheduler_.AddTimer(10, [this] { Timer7_Timer(); });
  tmrLongPress = scheduler_.AddTimer(50, [this] { tmrLongPress_Timer(); });
}

CurveInput::~CurveInput() {
  // Every timer is removed so that no callback reaches this object after it is gone.
  for (Scheduler::TimerId id : {tmrDrawWave, tmrNoOper, tmrGradient, Timer7, tmrLongPress}) {
    scheduler_.RemoveTimer(id);
  }
}

// Timer7 and tmrLongPress are not reachable here; only this class switches them.
void CurveInput::SetTimerEnabled(CurveTimer timer, bool enabled) {
  switch (timer) {
    case CurveTimer::kNoOper:
      scheduler_.SetEnabled(tmrNoOper, enabled);
      break;
    case CurveTimer::kGradient:
      scheduler_.SetEnabled(tmrGradient, enabled);
      break;
    case CurveTimer::kDrawWave:
      scheduler_.SetEnabled(tmrDrawWave, enabled);
      break;
  }
}

BandInfo* CurveInput::Selected() {
  BandList& bands = waves_.Bands;
  // Null for an empty list or any position outside it.
  if (bands.SelBand < 0 || bands.SelBand >= bands.sInfo.Count) return nullptr;
  return &bands.sInfo.Bands[bands.SelBand];
}

// Keys, wheel steps and long-press steps are refused on a locked page, on a
// bypassed or hidden band, and while a whole operation runs.
bool CurveInput::Refused() const {
  const BandList& bands = waves_.Bands;
  if (editor_.Busy().Busy() || bands.PageLocked != kFalse) return true;
  // Past this check, Selected() is non-null, which KeyDown and tmrLongPress_Timer rely on.
  if (bands.SelBand < 0 || bands.SelBand >= bands.sInfo.Count) return true;
  const BandInfo& s = bands.sInfo.Bands[bands.SelBand];
  return s.Bypass != kFalse || s.Inactive != kFalse;
}

void CurveInput::MouseDown(int button, float x, float y) {
  if (editor_.Busy().Busy()) return;
  // The right button puts the grabbed band into Q mode; a miss changes nothing.
  if (editor_.HitTestBandPoint(x, y) && button == kRightButton) editor_.DragQMode = true;
}

void CurveInput::StepQ(BandInfo& s, bool up) {
  // A peaking band steps Q; shelves step SQ, each with its own clamp. Nothing is sent here;
  // callers record the send.
  if (s.QType == kShapePeaking) {
    std::int32_t q = s.Q;
    s.Q =
        ValueScales::ClampQIndex(up ? ValueScales::IncIndexTo100(q) : ValueScales::DecIndexTo0(q));
    const std::int32_t v = s.Q;
    editor_.WriteSetting(s.Addr, [v](ParamSlot& p) { p.Q = v; });
  } else {
    std::int32_t sq = s.SQ;
    s.SQ = ValueScales::ClampShelfQIndex(up ? ValueScales::IncIndexTo100(sq)
                                            : ValueScales::DecIndexTo0(sq));
    const std::int32_t v = s.SQ;
    editor_.WriteSetting(s.Addr, [v](ParamSlot& p) { p.SQ = v; });
  }
}

void CurveInput::MouseMove(float x, float y) {
  if (!editor_.DragActive()) {
    // A rebuild of the list under the drag ended it: nothing lands on a
    // band the user did not grab.
    editor_.EndDrag();
    return;
  }
  if (editor_.Busy().Busy()) return;
  const float w = static_cast<float>(waves_.Geometry.WaveW);
  // Written as !(x < w) so that a NaN x also lands on the right edge.
  if (!(x < w)) x = w;
  if (x <= 0) x = 0;
  // Saves the undo point before the first change.
  undo_.PushUndoOnce();
  if (!editor_.DragQMode) {
    editor_.DragSelectedBand(x, y, false);
    return;
  }
  BandInfo* s = Selected();
  if (!s) return;
  const float last = static_cast<float>(editor_.DragLastX);
  // In Q mode a step needs more than 5 pixels of travel from the last step. With DragLastX 100, an
  // x of 106 steps up and records 106; an x of 103 does nothing.
  if (x > last + 5 || x < last - 5) {
    editor_.DragLastX = static_cast<std::int32_t>(std::nearbyint(x));
    StepQ(*s, x > last);
    editor_.DragSelectedBand(x, y, true);
  }
}

void CurveInput::MouseUp() {
  if (!editor_.DragActive()) {
    editor_.EndDrag();
    return;
  }
  editor_.EndDrag();
  // The idle timer starts only after a real drag; 700 ms later it starts the fade.
  scheduler_.SetEnabled(tmrNoOper, true);
}

void CurveInput::KeyDown(int keyCode, int shift) {
  (void)shift;
  // Only key codes 35..40 count.
  if (keyCode < kKeyEnd || keyCode > kKeyDown || Refused()) return;
  BandInfo& s = *Selected();
  if (keyCode == kKeyLeft || keyCode == kKeyRight) {
    // Auto-repeat key-downs of a held arrow are ignored, so the tick count keeps running.
    if (arrowKeyHeld_) return;
    arrowKeyHeld_ = true;
    longPressTicks_ = 0;
    longPressGeneration_ = waves_.ListGeneration();
    scheduler_.SetEnabled(tmrLongPress, true);
    longPressLeft_ = keyCode == kKeyLeft;
    return;
  }
  undo_.PushUndoOnce();
  if (keyCode == kKeyUp || keyCode == kKeyDown) {
    if (s.Kind == kKindEqBand) {
      // One gain code is 0.1 dB: code 250 is 0 dB, and Up gives 251, which is +0.1 dB. On a
      // filter, Up/Down changes nothing but still reapplies and records a send.
      s.Value = ValueScales::ClampGainCode(s.Value + (keyCode == kKeyUp ? 1 : -1));
      const std::int32_t v = s.Value;
      editor_.WriteSetting(s.Addr, [v](ParamSlot& p) { p.Gain = v; });
    }
  } else {
    // Home raises Q and End lowers it.
    StepQ(s, keyCode == kKeyHome);
  }
  editor_.ApplySelectedBand();
  editor_.MarkPendingSend();
  // Reselecting recomputes the band and restarts the fade and the redraw timer, whose tick sends
  // the recorded edit.
  editor_.SelectBand(waves_.Bands.SelBand);
}

void CurveInput::EndLongPress() {
  arrowKeyHeld_ = false;
  scheduler_.SetEnabled(tmrLongPress, false);
  longPressTicks_ = 0;
}

void CurveInput::KeyUp(int keyCode) {
  (void)keyCode;
  if (!arrowKeyHeld_) return;
  // Fewer than 5 ticks means no frequency step was made, so the release is a band change.
  const bool shortPress = longPressTicks_ < 5;
  const bool sameList = longPressGeneration_ == waves_.ListGeneration();
  arrowKeyHeld_ = false;
  scheduler_.SetEnabled(tmrLongPress, false);
  if (shortPress && sameList && !editor_.Busy().Busy()) {
    // Any key-up ends the held state, whatever its code.
    const std::int32_t b = longPressLeft_ ? FindPrevBand() : FindNextBand();
    if (b != -1) editor_.SelectBand(b);
  }
  longPressTicks_ = 0;
}

void CurveInput::FocusLost() {
  if (arrowKeyHeld_) EndLongPress();
}

void CurveInput::WheelNotch(bool wheelDown, std::uint8_t wheelCtrl) {
  wheelDown_ = wheelDown;
  wheelCtrl_ = wheelCtrl;
  // Only the latest notch is kept, so notches arriving before Timer7 fires give a single step.
  scheduler_.SetEnabled(Timer7, true);
}

std::int32_t CurveInput::FindNextBand() const {
  const BandList& bands = waves_.Bands;
  const std::int32_t n = bands.sInfo.Count;
  if (n <= 0) return -1;
  std::int32_t i = bands.SelBand;
  // Running n + 1 steps lets the search come back to the current band when it is the only
  // selectable one. With n = 3 and SelBand 2, it tries 0, 1, 2. It returns -1 when every band is
  // bypassed or hidden.
  for (std::int32_t k = 0; k <= n; ++k) {
    i = i + 1 >= n ? 0 : i + 1;
    const BandInfo& b = bands.sInfo.Bands[i];
    if (b.Bypass == kFalse && b.Inactive == kFalse) return i;
  }
  return -1;
}

std::int32_t CurveInput::FindPrevBand() const {
  const BandList& bands = waves_.Bands;
  const std::int32_t n = bands.sInfo.Count;
  if (n <= 0) return -1;
  std::int32_t i = bands.SelBand;
  for (std::int32_t k = 0; k <= n; ++k) {
    i = i - 1 < 0 ? n - 1 : i - 1;
    const BandInfo& b = bands.sInfo.Bands[i];
    if (b.Bypass == kFalse && b.Inactive == kFalse) return i;
  }
  return -1;
}

void CurveInput::tmrDrawWave_Timer() {
  // One-shot: each frame needs a fresh enable.
  scheduler_.SetEnabled(tmrDrawWave, false);
  waves_.Drawing().DrawWaveFrame();
  editor_.SendPendingBands();
}

void CurveInput::tmrNoOper_Timer() {
  scheduler_.SetEnabled(tmrNoOper, false);
  scheduler_.SetEnabled(tmrGradient, true);
}

void CurveInput::tmrGradient_Timer() {
  // The frame is still drawn on the step that ends the fade.
  if (!waves_.StepGradient()) scheduler_.SetEnabled(tmrGradient, false);
  waves_.Drawing().DrawWaveFrame();
}

void CurveInput::Timer7_Timer() {
  scheduler_.SetEnabled(Timer7, false);
  int key;
  // With wheelCtrl 1 a notch steps Q (down lowers it); otherwise it steps gain.
  if (wheelCtrl_ == 1) {
    key = wheelDown_ ? kKeyEnd : kKeyHome;
  } else {
    key = wheelDown_ ? kKeyDown : kKeyUp;
  }
  KeyDown(key, 0);
}

void CurveInput::tmrLongPress_Timer() {
  // Disabled while the step runs and re-enabled at the end, so ticks cannot pile up.
  scheduler_.SetEnabled(tmrLongPress, false);
  // The refusals of a key press hold on every tick, and a rebuilt list is
  // not the one the key went down on.
  if (!arrowKeyHeld_ || Refused() || longPressGeneration_ != waves_.ListGeneration()) {
    EndLongPress();
    return;
  }
  // The count is held at 5, so every tick after the fifth steps again.
  if (++longPressTicks_ >= 5) {
    longPressTicks_ = 5;
    BandInfo& s = *Selected();
    const ValueScales& scales = waves_.Model().Scales;
    s.Freq = scales.ClampFreqIndex(s.Freq + (longPressLeft_ ? -1 : 1), true, s.Kind,
                                   editor_.Context().CurrentPage);
    const std::int32_t f = s.Freq;
    // Only an equaliser band's frequency is written here; ApplySelectedBand writes a filter's.
    if (s.Kind == kKindEqBand) {
      editor_.WriteSetting(s.Addr, [f](ParamSlot& p) { p.Freq = f; });
    }
    editor_.ApplySelectedBand();
    editor_.MarkPendingSend();
    editor_.SelectBand(waves_.Bands.SelBand);
  }
  // The step may have waited; the key may have come up meanwhile.
  if (arrowKeyHeld_) scheduler_.SetEnabled(tmrLongPress, true);
}

}  // namespace brelix
