#pragma once

#include <QLineEdit>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "model/ValueScales.h"
#include "platform/Scheduler.h"
#include "skin/SavedProperties.h"
#include "skin/ScrollBarGeometry.h"
#include "skin/ScrollBarRow.h"
#include "skin/ScrollBarValueMap.h"
#include "skin/SkinnedControl.h"

namespace brelix {

// The console's skinned slider: output faders, equaliser band strips,
// horizontal sliders and the knob. It shows an integer position 0..MaxValue
// that ValueType maps to the stored Value and to the shown text. Only user
// input raises Scroll; writing Value or any property never does.
class MScrollBar : public SkinnedControl {
  Q_OBJECT

 public:
  // What every slider of a console shares.
  struct Services {
    GdiDraw& gdi;
    const SkinModelView& model;
    const ValueScales& scales;
    Scheduler& scheduler;
  };

  // Key codes of the input rules.
  static constexpr int kKeyLeft = 37;
  static constexpr int kKeyUp = 38;
  static constexpr int kKeyRight = 39;
  static constexpr int kKeyDown = 40;
  static constexpr int kKeyEnter = 13;
  static constexpr int kKeyEscape = 27;
  static constexpr int kRepeatIntervalMs = 50;
  static constexpr int kTwipsPerPixel = 15;

  explicit MScrollBar(const Services& services, QWidget* parent = nullptr);
  ~MScrollBar() override;

  // A slider made from a window's table row: saved values read, bound to
  // the address its tag names (-1 for none), placed at the row's place.
  static MScrollBar* FromRow(const ScrollBarRow& row, const Services& services, QWidget* parent);

  // Saved design-time values, read and written in their fixed orders.
  void ReadProperties(const SavedProperties& saved);
  void WriteProperties(SavedProperties& saved) const;

  std::int32_t ScrollBarType() const { return scrollBarType_; }
  void SetScrollBarType(std::int32_t type);
  std::int32_t HScrollSize() const { return hScrollSize_; }
  void SetHScrollSize(std::int32_t size);
  std::int32_t ValueType() const { return valueType_; }
  void SetValueType(std::int32_t type);
  std::int32_t MaxValue() const { return maxValue_; }
  // Stores at least 1.
  void SetMaxValue(std::int32_t maxValue);
  float Value() const;
  // Limited to 0..MaxValue and rounded halves to even; redraws.
  void SetValue(float value);
  void SetEnabled(bool enabled) override;
  bool TVisible() const { return tVisible_; }
  void SetTVisible(bool visible);
  std::int32_t LabelID() const { return labelId_; }
  void SetLabelID(std::int32_t id);
  std::int32_t EQNormalStyle() const { return eqNormalStyle_; }
  void SetEQNormalStyle(std::int32_t style);
  std::int32_t QType() const { return qType_; }
  void SetQType(std::int32_t type) { qType_ = type; }
  std::int32_t Freq() const { return freq_; }
  void SetFreq(std::int32_t index) { freq_ = index; }
  std::int32_t q() const { return q_; }
  void Setq(std::int32_t index) { q_ = index; }
  std::int32_t sQ() const { return sQ_; }
  void SetsQ(std::int32_t index) { sQ_ = index; }
  std::int32_t MuteRAMindex() const { return muteRamIndex_; }
  void SetMuteRAMindex(std::int32_t addr) { muteRamIndex_ = addr; }
  bool EQdisabled() const { return eqDisabled_; }
  void SetEQdisabled(bool disabled) { eqDisabled_ = disabled; }
  bool ForceShowFocus() const { return forceShowFocus_; }
  // Redraws only when the value changes.
  void SetForceShowFocus(bool focus);

  void RaiseEventScroll() { emit Scroll(); }

  // Internal state the look and the input rules read.
  std::int32_t Position() const { return position_; }
  int Polarity() const { return polarity_; }
  bool Greyed() const { return greyed_; }
  bool Hovering() const { return hovering_; }
  bool Dragging() const { return dragging_; }
  bool Repeating() const;
  bool EditorShown() const { return !editor_->isHidden(); }
  QLineEdit& Editor() { return *editor_; }
  const ScrollBarGeometry& Geometry() const { return geometry_; }
  // Centre of the thumb along the track (y for vertical looks, x else).
  double ThumbCoordinate() const;
  double KnobAngle() const;
  // The value text as drawn (the strip shows the gain in dB); nothing when
  // it names a frequency outside the table.
  std::optional<QString> ValueText() const;
  // The framed box a value text is kept inside, as far as the control shows
  // it: the value box, or for the band strip its gain (row 0), frequency
  // (1) and Q (2) rows.
  QRect ValueBox(int row = 0) const;

  // Where the auto-repeat asks whether a button is still held; the
  // application's button state unless set.
  void SetButtonSource(std::function<Qt::MouseButtons()> source);

  // The input rules by their window-message names, for the event handlers
  // and for tests. Coordinates are pixels of the control.
  void UserControl_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                             double y);
  void UserControl_MouseMove(Qt::MouseButtons buttons, double x, double y);
  void UserControl_MouseUp(Qt::MouseButton button, double x, double y);
  void ClickStep();
  // key may be set to 0, which stops it.
  void UserControl_KeyDown(int& key, Qt::KeyboardModifiers shift);
  void Timer1_Timer();
  void Text2_KeyDown(int key);
  void Text2_LostFocus();

 signals:
  void Scroll();
  void MouseIn();
  void Click();

 protected:
  void UpdateLocks() override;
  void DrawStaticSkin(QPainter& p) override;
  void DrawFace(QPainter& p) override;
  void OnMouseMove(QMouseEvent* event) override;
  void zSubclass_Proc(std::uint32_t uMsg, std::uint32_t wParam, std::int32_t lParam) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetupGeometry();
  void ApplySize();
  void SetPosition(std::int32_t p) { position_ = p; }
  bool InputAllowed() const;
  bool Bypassed() const { return eqDisabled_; }
  bool FaceDrawable() const;
  std::int32_t PointToPosition(double x, double y) const;
  std::int32_t Clamped(double p) const;
  void StartAutoRepeat(std::int32_t target);
  void EndPress();
  void OpenEditor(int left, int top, const QString& text, int quantity);
  // The band strip's gain code; wide, as MaxValue may be any 32-bit number.
  std::int64_t GainCode() const { return std::int64_t{position_} + 10; }
  std::int32_t RowAt(double y) const;  // 0 gain, 1 frequency, 2 Q, -1 none
  // The key has a rule here (it moves something or raises Scroll).
  bool UsesKey(int key) const;
  void StepFrequency(int key);
  void StepQ(int key);
  QString QText() const;
  std::uint32_t TextColour() const { return greyed_ ? 0xFF888888u : 0xFFDDDDDDu; }
  bool PerModeAddr() const;
  QString Id(std::int32_t id) const { return QString::number(id); }
  // A value text at the place "x,y" with a field of n characters, kept
  // inside its box.
  void DrawValueText(QPainter& p, const QString& text, int x, int n, const QRect& box);
  void DrawVertical(QPainter& p);
  void DrawStrip(QPainter& p);
  void DrawHorizontal(QPainter& p);
  void DrawShort(QPainter& p);
  void DrawKnob(QPainter& p);
  void DrawLevel(QPainter& p);

  const ValueScales& scales_;
  ScrollBarValueMap map_;
  Scheduler& scheduler_;
  Scheduler::TimerId timer_ = 0;
  std::function<Qt::MouseButtons()> buttonSource_;

  std::int32_t scrollBarType_ = 0;
  std::int32_t hScrollSize_ = 0;
  std::int32_t valueType_ = 0;
  std::int32_t maxValue_ = 80;
  bool tVisible_ = true;
  std::int32_t labelId_ = 105;
  std::int32_t eqNormalStyle_ = 0;
  std::int32_t qType_ = 0;
  std::int32_t freq_ = 0;
  std::int32_t q_ = 0;
  std::int32_t sQ_ = 0;
  std::int32_t muteRamIndex_ = 0;
  bool eqDisabled_ = false;
  bool forceShowFocus_ = false;

  std::int32_t position_ = 40;
  int polarity_ = 0;
  bool greyed_ = false;
  ScrollBarGeometry geometry_;

  // Input state.
  bool hovering_ = false;
  QPointF pressPoint_;
  bool handled_ = false;
  bool dragging_ = false;
  QPointF dragOrigin_;
  std::int32_t dragPosition_ = 0;
  std::int32_t grabOffset_ = 0;
  QPointF lastPointer_;
  int repeatTicks_ = 0;
  std::int32_t repeatTarget_ = 0;
  bool polarityPressed_ = false;
  QLineEdit* editor_ = nullptr;
  int editedQuantity_ = 0;
  bool editorFocusPending_ = false;
  bool releaseEndsDoubleClick_ = false;

  // Turned knob images by position.
  static constexpr std::size_t kKnobFramesKept = 128;
  std::unordered_map<std::int32_t, QImage> knobFrames_;
};

}  // namespace brelix
