/*
 * Implements a skinned slider with several layouts chosen by scrollBarType_: vertical faders (0,
 * 8), an EQ strip with gain, frequency and Q rows (1), horizontal bars (2, 3, 7), a short bar (4),
 * a rotary knob (5) and a level bar (6). ReadProperties sets the layout, and position_ is an
 * integer from 0 to maxValue_ that ScrollBarValueMap turns into the shown value. A press does one
 * of several things: it toggles EQ bypass or polarity, opens the inline editor on a strip row,
 * picks a Q type, starts a thumb drag, or starts a timer-driven repeat toward the pointer. The
 * release ends the drag or repeat and may add one click step. Keys, wheel messages, click steps
 * and the editor all go through UserControl_KeyDown, which changes position_ or freq_/q_/sQ_ and
 * then emits Scroll and refreshes. The flags handled_, dragging_, polarityPressed_ and
 * editorFocusPending_ carry state from a press to its release.
 */
#include "skin/MScrollBar.h"

#include "skin/EditorText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "skin/SkinFont.h"
#include "skin/WindowMessage.h"

namespace brelix {
namespace {

// Upper bound for both the bound address and muteRamIndex_, checked in FaceDrawable.
constexpr std::int32_t kAddrCount = 3000;
// zSubclass_Proc compares wParam with these two values exactly, so any other wheel value produces
// no step.
constexpr std::uint32_t kWheelNotchUp = 0x00780000u;
constexpr std::uint32_t kWheelNotchDown = 0xFF880000u;

// -1 counts as bound because FromRow uses it when the tag holds no address.
bool IsBoundAddr(std::int32_t addr) { return addr == -1 || (addr >= 0 && addr < kAddrCount); }

// Windows-style key code of a Qt key, so the key rules read as written.
int KeyCode(const QKeyEvent& e) {
  // Printable ASCII keys keep their Qt code and every other unlisted key becomes 0xFF, so no
  // unlisted key can match an arrow or Enter constant.
  switch (e.key()) {
    case Qt::Key_Left:
      return MScrollBar::kKeyLeft;
    case Qt::Key_Up:
      return MScrollBar::kKeyUp;
    case Qt::Key_Right:
      return MScrollBar::kKeyRight;
    case Qt::Key_Down:
      return MScrollBar::kKeyDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return MScrollBar::kKeyEnter;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Escape:
      return MScrollBar::kKeyEscape;
    default:
      return e.key() > 0 && e.key() < 0x7F ? e.key() : 0xFF;
  }
}

// Holds at the int32 limit instead of wrapping: AddSaturated(INT32_MAX, 1) returns INT32_MAX.
// Callers here pass only +1 or -1.
std::int32_t AddSaturated(std::int32_t v, int d) {
  if (d > 0 && v == std::numeric_limits<std::int32_t>::max()) return v;
  if (d < 0 && v == std::numeric_limits<std::int32_t>::min()) return v;
  return v + d;
}

}  // namespace

MScrollBar::MScrollBar(const Services& services, QWidget* parent)
    : SkinnedControl(services.gdi, services.model, parent),
      scales_(services.scales),
      map_(services.scales),
      scheduler_(services.scheduler),
      buttonSource_([] { return QGuiApplication::mouseButtons(); }) {
  // These are defaults for a control built directly; ReadProperties replaces freq_, q_ and sQ_.
  freq_ = scales_.FreqToIndex(100.0f);
  q_ = scales_.QToIndex(0.7f);
  sQ_ = scales_.QToIndex(0.6f);
  // Uses the default type 0 so the widget already has a fixed size before any properties are read.
  SetupGeometry();
  setFocusPolicy(Qt::ClickFocus);
  editor_ = new QLineEdit(QStringLiteral("输入db值"), this);
  editor_->setFrame(false);
  editor_->setFont(SkinFont::ValueFont(12));
  editor_->setGeometry(3, 0, 37, 14);  // one value row, inside the strip's plate
  editor_->setAlignment(Qt::AlignCenter);
  editor_->setTextMargins(0, 0, 0, 0);
  QPalette pal = editor_->palette();  // a value row of the strip: dark, light text
  pal.setColor(QPalette::Base, QColor(0x05, 0x06, 0x08));
  pal.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
  pal.setColor(QPalette::Highlight, QColor(0x2d, 0x8c, 0xf0));
  pal.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
  editor_->setPalette(pal);
  editor_->hide();
  // eventFilter takes the editor's key presses and focus loss, so the control handles arrows and
  // Enter before the editor does.
  editor_->installEventFilter(this);
  // One timer lives for the whole control. StartAutoRepeat and EndPress only switch it on and off,
  // and the destructor removes it.
  timer_ = scheduler_.AddTimer(kRepeatIntervalMs, [this] { Timer1_Timer(); });
}

MScrollBar::~MScrollBar() { scheduler_.RemoveTimer(timer_); }

// Row positions are in twips. Each is divided by kTwipsPerPixel and rounded half to even, so an
// exact half pixel goes to the even neighbour.
MScrollBar* MScrollBar::FromRow(const ScrollBarRow& row, const Services& services,
                                QWidget* parent) {
  auto* slider = new MScrollBar(services, parent);
  slider->ReadProperties(row.Saved());
  // A null tag is parsed as an empty string; no address yields -1.
  const std::optional<std::int32_t> addr = ValueScales::ParseTagAddr(row.tag ? row.tag : "");
  slider->SetAddr(addr ? *addr : -1);
  slider->move(RoundHalfEven(row.left / static_cast<double>(kTwipsPerPixel)),
               RoundHalfEven(row.top / static_cast<double>(kTwipsPerPixel)));
  return slider;
}

// Geometry is rebuilt right after the layout keys are read, before the range is chosen. Types 0, 1
// and 8 ignore the saved MaxValue and ValueType.
void MScrollBar::ReadProperties(const SavedProperties& saved) {
  scrollBarType_ = saved.Read("ScrollBarType", 0);
  tVisible_ = saved.ReadBool("TVisible", true);
  labelId_ = saved.Read("LabelID", 105);
  eqNormalStyle_ = saved.Read("EQNormalStyle", 0);
  hScrollSize_ = saved.Read("HScrollSize", 0);
  muteRamIndex_ = saved.Read("MuteRAMindex", 0);
  SetupGeometry();
  switch (scrollBarType_) {
    case 0:
      maxValue_ = 150;
      valueType_ = 10;
      break;
    case 1:
      maxValue_ = 360;
      valueType_ = 15;
      break;
    case 8:
      maxValue_ = 80;
      valueType_ = 0;
      break;
    default:
      // The maximum is kept at least 1 because ThumbCoordinate, KnobAngle and PointToPosition
      // divide by it.
      maxValue_ = std::max(saved.Read("MaxValue", 80), 1);
      valueType_ = saved.Read("ValueType", 0);
      break;
  }
  // The start position is the middle of the range rounded half to even: 150 gives 75 and 5 gives 2
  // (2.5 rounds down). The strip always starts at 240.
  position_ = scrollBarType_ == 1 ? 240 : RoundHalfEven(maxValue_ / 2.0);
  SkinnedControl::SetEnabled(saved.ReadBool("Enabled", true));
  qType_ = saved.Read("Qtype", 0);
  freq_ = saved.Read("Freq", scales_.FreqToIndex(100.0f));
  q_ = saved.Read("Q", 70);
  sQ_ = saved.Read("sQ", 60);
}

// The keys match those ReadProperties reads. position_ and polarity_ are not saved.
void MScrollBar::WriteProperties(SavedProperties& saved) const {
  saved.Write("ScrollBarType", scrollBarType_);
  saved.Write("ValueType", valueType_);
  saved.Write("MaxValue", maxValue_);
  saved.WriteBool("Enabled", Enabled());
  saved.WriteBool("TVisible", tVisible_);
  saved.Write("LabelID", labelId_);
  saved.Write("EQNormalStyle", eqNormalStyle_);
  saved.Write("HScrollSize", hScrollSize_);
  saved.Write("Qtype", qType_);
  saved.Write("Freq", freq_);
  saved.Write("Q", q_);
  saved.Write("sQ", sQ_);
  saved.Write("MuteRAMindex", muteRamIndex_);
}

// setFixedSize in ApplySize makes every type, size or style change resize the widget itself.
void MScrollBar::SetupGeometry() {
  geometry_ = ScrollBarGeometry::For(scrollBarType_, hScrollSize_, eqNormalStyle_, geometry_);
  ApplySize();
}

void MScrollBar::ApplySize() { setFixedSize(geometry_.width, geometry_.height); }

void MScrollBar::SetScrollBarType(std::int32_t type) {
  scrollBarType_ = type;
  SetupGeometry();
}

void MScrollBar::SetHScrollSize(std::int32_t size) {
  hScrollSize_ = size;
  SetupGeometry();
}

void MScrollBar::SetValueType(std::int32_t type) {
  valueType_ = type;
  Refresh();
}

// position_ is not clamped here; DrawFace pulls it down to the new maximum on the next paint.
void MScrollBar::SetMaxValue(std::int32_t maxValue) {
  maxValue_ = std::max(maxValue, 1);
  Refresh();
}

void MScrollBar::SetEnabled(bool enabled) { SkinnedControl::SetEnabled(enabled); }

void MScrollBar::SetTVisible(bool visible) { tVisible_ = visible; }

void MScrollBar::SetLabelID(std::int32_t id) {
  labelId_ = id;
  Refresh();
}

void MScrollBar::SetEQNormalStyle(std::int32_t style) {
  eqNormalStyle_ = style;
  // The tall strip has a longer track as well as a taller size.
  SetupGeometry();
  Refresh();
}

void MScrollBar::SetForceShowFocus(bool focus) {
  if (focus == forceShowFocus_) return;
  forceShowFocus_ = focus;
  Refresh();
}

// For type 0 or HScrollSize 3, polarity 1 adds 250 to the mapped value, which undoes SetValue's
// split.
float MScrollBar::Value() const {
  float v = ScrollBarValueMap::ValueOf(valueType_, position_);
  if (polarity_ == 1 && (scrollBarType_ == 0 || hScrollSize_ == 3)) v += 250.0f;
  return v;
}

// SetValue(260) on a type 0 fader sets polarity_ to 1 and maps 10. SetValue(100) sets polarity_ to
// 0 and maps 100 unchanged.
void MScrollBar::SetValue(float value) {
  double v = value;
  if (hScrollSize_ == 3 || scrollBarType_ == 0) {
    if (v >= 250) {
      polarity_ = 1;
      v -= 250;
    } else {
      polarity_ = 0;
    }
  }
  // The mapped position is rounded and limited to 0..maxValue_.
  position_ = Clamped(ScrollBarValueMap::PositionOf(valueType_, v));
  Refresh();
}

std::int32_t MScrollBar::Clamped(double p) const {
  return ScrollBarValueMap::RoundClamped(p, 0, maxValue_);
}

bool MScrollBar::Repeating() const { return scheduler_.Enabled(timer_); }

void MScrollBar::SetButtonSource(std::function<Qt::MouseButtons()> source) {
  buttonSource_ = std::move(source);
}

// For a vertical bar, the maximum sits at trackY and 0 sits at trackY + trackLength. With max 150,
// length 100, trackY 10 and position 75, the result is 60. Horizontal bars grow rightward from
// trackX.
double MScrollBar::ThumbCoordinate() const {
  const double len = geometry_.trackLength;
  const double max = maxValue_;
  if (geometry_.vertical) return (max - position_) * len / max + geometry_.trackY;
  return len * position_ / max + geometry_.trackX;
}

// The knob sweeps 266 degrees centred on 0. Position 0 gives -133, stored as 227; the middle gives
// 0; the maximum gives 133.
double MScrollBar::KnobAngle() const {
  double a = position_ * 266.0 / maxValue_ - 133.0;
  if (a < 0) a += 360.0;
  return a;
}

// The strip's main row shows gain code text; the other types may get no text from the map, which
// makes FaceDrawable fail.
std::optional<QString> MScrollBar::ValueText() const {
  if (scrollBarType_ == 1) return QString::fromStdString(ValueScales::GainCodeToText(GainCode()));
  return map_.Text(valueType_, position_);
}

QString MScrollBar::QText() const {
  return QString::fromStdString(scales_.QIndexToText(qType_ != 0 ? sQ_ : q_));
}

bool MScrollBar::PerModeAddr() const { return Model().PerMode(Addr()); }

// Also checks Qt's isEnabled, so a parent disabled while the owner waits for a reply blocks input
// here as well.
bool MScrollBar::InputAllowed() const {
  return tVisible_ && Enabled() && isEnabled() && !greyed_ && !Bypassed();
}

// Greyed when the parameter is hidden, or when bass auto control is 1 on an address that has
// per-mode values.
void MScrollBar::UpdateLocks() {
  const bool editable = !(Model().BassAutoControl() == 1 && PerModeAddr());
  greyed_ = IsParamHidden() || !editable;
}

// DrawFace returns early unless this holds, which is what lets the Draw functions dereference
// ValueText() and FreqText() without checking.
bool MScrollBar::FaceDrawable() const {
  if (!IsBoundAddr(Addr())) return false;
  if (muteRamIndex_ < 0 || muteRamIndex_ >= kAddrCount) return false;
  if (scrollBarType_ == 1 && !map_.FreqText(freq_)) return false;
  return ValueText().has_value();
}

// ---- Drawing ----

void MScrollBar::DrawStaticSkin(QPainter& p) {
  // Plate art under the moving face. Types with no entry draw nothing here.
  if (!tVisible_) return;
  GdiDraw& gdi = Gdi();
  float angle = 0;
  const auto put = [&](std::int32_t id, float x, float y) { gdi.DrawPNG(Id(id), p, x, y, angle); };
  switch (scrollBarType_) {
    case 0:
      put(104, 0, 2);
      put(269, 22, 160);
      break;
    case 8:
      put(104, 0, 2);
      put(269, 15, 160);
      break;
    case 1:
      put(eqNormalStyle_ == 1 ? 374 : 113, 0, 0);
      if (labelId_ != 0) put(labelId_, 15, 0);
      break;
    case 2:
      put(geometry_.backgroundId, 0, 0);
      put(geometry_.valueBoxId, geometry_.valueBoxX, geometry_.valueBoxY);
      break;
    case 3:
      put(135, 0, 0);
      put(139, 126, 5);
      break;
    case 4:
      put(140, 0, 0);
      put(138, 57, 1.5f);
      break;
    case 5:
      put(382, 36, 120);
      break;
    case 6:
      put(220, 0, 0);
      put(101, 137, 4);
      break;
    case 7:
      put(135, 0, 0);
      put(valueType_ != 0 ? 269 : 101, 135, 5);
      break;
    default:
      break;
  }
}

void MScrollBar::DrawFace(QPainter& p) {
  // Clamps here because SetMaxValue does not, so a lowered maximum takes effect on the next paint.
  if (position_ > maxValue_) position_ = maxValue_;
  if (!tVisible_ || !FaceDrawable()) return;
  switch (scrollBarType_) {
    case 0:
    case 8:
      DrawVertical(p);
      break;
    case 1:
      DrawStrip(p);
      break;
    case 2:
    case 3:
    case 7:
      DrawHorizontal(p);
      break;
    case 4:
      DrawShort(p);
      break;
    case 5:
      DrawKnob(p);
      break;
    case 6:
      DrawLevel(p);
      break;
    default:
      break;
  }
}

// Returns the value art's rectangle clipped to the control; an unknown type gets an empty
// rectangle.
QRect MScrollBar::ValueBox(int row) const {
  struct Art {
    std::int32_t id;
    int x, y;
  };
  Art art{0, 0, 0};
  switch (scrollBarType_) {
    case 0:
      art = {269, 22, 160};
      break;
    case 8:
      art = {269, 15, 160};
      break;
    case 1: {
      // The rows of the strip's value plate, divided by one-pixel lines.
      const int s = eqNormalStyle_ == 1 ? 1 : 0;
      const int tops[] = {124 + 33 * s, 137 + 36 * s, 150 + 39 * s, 165 + 39 * s};
      // Out-of-range rows pick the nearest of the three. With s = 0, row 0 covers 124 to 137
      // (height 14) and row 2 covers 150 to 164 (height 15, with no divider below it).
      const int r = std::clamp(row, 0, 2);
      return {2, tops[r], 36, tops[r + 1] - tops[r] + (r == 2 ? 0 : 1)};
    }
    case 2:
      art = {geometry_.valueBoxId, geometry_.valueBoxX, geometry_.valueBoxY};
      break;
    case 3:
      art = {139, 126, 5};
      break;
    case 4:
      art = {138, 57, 1};
      break;
    case 5:
      art = {382, 36, 120};
      break;
    case 6:
      art = {101, 137, 4};
      break;
    case 7:
      art = {valueType_ != 0 ? 269 : 101, 135, 5};
      break;
    default:
      return {};
  }
  const SkinImages& images = Gdi().Images();
  const QRect box(art.x, art.y, images.Width(art.id), images.Height(art.id));
  // The intersection keeps text layout inside the widget even when the art is larger.
  return box & QRect(0, 0, geometry_.width, geometry_.height);
}

// Each n moves the text 3 pixels to the right: x = 30 with n = 2 lays out from 36.
void MScrollBar::DrawValueText(QPainter& p, const QString& text, int x, int n, const QRect& box) {
  Gdi().DrawSkinTextInBox(p, text, TextColour(), box, x + 3.0 * n, 12);
}

void MScrollBar::DrawVertical(QPainter& p) {
  GdiDraw& gdi = Gdi();
  const auto thumb = static_cast<float>(ThumbCoordinate());
  // The fill below the thumb shows the level; a greyed fader shows none.
  if (!greyed_) gdi.DrawPNGLowerPart(Id(103), p, thumb);
  float angle = 0;
  // Greyed takes priority over the forced focus highlight.
  const std::int32_t cap = greyed_ ? 107 : (forceShowFocus_ ? 270 : 102);
  gdi.DrawPNG(Id(cap), p, static_cast<float>(geometry_.trackX),
              thumb - static_cast<float>(geometry_.thumbH) / 2, angle);
  DrawValueText(p, *ValueText(), scrollBarType_ == 0 ? 30 : 23, 2, ValueBox());
  if (scrollBarType_ == 0) {
    // This polarity button is hit-tested in UserControl_MouseDown at 13..25 by 161..170.
    const std::int32_t icon =
        polarity_ == 1 ? (polarityPressed_ ? 309 : 308) : (polarityPressed_ ? 311 : 310);
    gdi.DrawPNG(Id(icon), p, 13, 161, angle);
  }
}

void MScrollBar::DrawStrip(QPainter& p) {
  GdiDraw& gdi = Gdi();
  const int s = eqNormalStyle_ == 1 ? 1 : 0;
  const auto thumb = static_cast<float>(ThumbCoordinate());
  std::int32_t fill = s ? 375 : 112;
  // Greyed or bypassed outranks bass-mode colouring, and bass mode only applies to per-mode
  // addresses.
  if (greyed_ || Bypassed()) {
    fill = s ? 377 : 272;
  } else if (PerModeAddr() && Model().BassMode() == 1) {
    fill = s ? 376 : 276;
  }
  gdi.DrawPNGLowerPart(Id(fill), p, thumb);
  float angle = 0;
  static constexpr std::int32_t kSelected[] = {129, 131, 133};
  static constexpr std::int32_t kSelectedGrey[] = {300, 301, 302};
  static constexpr std::int32_t kUnselected[] = {130, 132, 134};
  // Three Q-type buttons sit 18 pixels apart from y = 60, matching the press band of 60 to 114
  // with borders at 78 and 96.
  for (int k = 0; k < 3; ++k) {
    const std::int32_t id =
        qType_ == k ? (greyed_ ? kSelectedGrey[k] : kSelected[k]) : kUnselected[k];
    gdi.DrawPNG(Id(id), p, 0, static_cast<float>(60 + 18 * k), angle);
  }
  // The focus cap appears only when the strip is neither greyed nor bypassed.
  const std::int32_t cap = forceShowFocus_ && !greyed_ && !Bypassed() ? 270 : (greyed_ ? 107 : 102);
  gdi.DrawPNG(Id(cap), p, 16, thumb - 8, angle);
  DrawValueText(p, *ValueText(), 8, 4, ValueBox(0));
  DrawValueText(p, QText(), 5, 5, ValueBox(2));
  DrawValueText(p, *map_.FreqText(freq_), 9, 4, ValueBox(1));
  // This EQ bypass icon sits in the band UserControl_MouseDown toggles (166 to 177, shifted by 42
  // in the tall style).
  gdi.DrawPNG(Id(eqDisabled_ ? 295 : 294), p, 17, static_cast<float>(166 + 42 * s), angle);
}

void MScrollBar::DrawHorizontal(QPainter& p) {
  GdiDraw& gdi = Gdi();
  const auto thumb = static_cast<float>(ThumbCoordinate());
  std::int32_t fill = 0;
  // For addresses that are not per-mode, the mute parameter picks the fill: 1 grey, 0 normal, and
  // any other value draws no fill.
  if (PerModeAddr()) {
    fill = greyed_ || Bypassed()     ? geometry_.fillGrey
           : Model().BassMode() == 1 ? geometry_.fillOrange
                                     : geometry_.fillNormal;
  } else if (muteRamIndex_ == 0 || greyed_) {
    fill = greyed_ ? geometry_.fillGrey : geometry_.fillNormal;
  } else {
    const std::int32_t mute = Model().ParamValue(muteRamIndex_);
    fill = mute == 1 ? geometry_.fillGrey : (mute == 0 ? geometry_.fillNormal : 0);
  }
  if (fill != 0) gdi.DrawPNGLeftPart(Id(fill), p, thumb);
  float angle = 0;
  gdi.DrawPNG(Id(greyed_ ? 108 : 137), p, thumb - static_cast<float>(geometry_.thumbW) / 2,
              static_cast<float>(geometry_.trackY), angle);
  // valueTextAt holds "x,y"; only the part before the first comma is used, and toInt yields 0 if
  // it is not a number.
  DrawValueText(p, *ValueText(), geometry_.valueTextAt.section(',', 0, 0).toInt(),
                scrollBarType_ == 2 ? 3 : 6, ValueBox());
  // Pressing shifts the icon down one pixel; UserControl_MouseDown accepts x from 140 to 152.
  if (hScrollSize_ == 3) {
    const std::int32_t icon =
        polarity_ == 1 ? (polarityPressed_ ? 309 : 308) : (polarityPressed_ ? 311 : 310);
    gdi.DrawPNG(Id(icon), p, 140, polarityPressed_ ? 6 : 5, angle);
  }
}

void MScrollBar::DrawShort(QPainter& p) {
  GdiDraw& gdi = Gdi();
  const auto thumb = static_cast<float>(ThumbCoordinate());
  std::int32_t fill = 141;
  if (PerModeAddr()) {
    fill = !greyed_ && !Bypassed() ? (Model().BassMode() == 1 ? 277 : 141) : 273;
  } else if (greyed_) {
    fill = 273;
  }
  gdi.DrawPNGLeftPart(Id(fill), p, thumb);
  float angle = 0;
  gdi.DrawPNG(Id(greyed_ ? 108 : 137), p, thumb - 7.5f, 18, angle);
  DrawValueText(p, *ValueText(), 64, 3, ValueBox());
}

void MScrollBar::DrawKnob(QPainter& p) {
  // A smooth turn costs more than the rest of a redraw together, so each
  // position's turned knob is kept (the knob art is round: nothing of it
  // lies outside its own square when turned).
  auto it = knobFrames_.find(position_);
  if (it == knobFrames_.end()) {
    // The whole cache is dropped when it reaches kKnobFramesKept, which bounds its memory; frames
    // are rebuilt on demand.
    if (knobFrames_.size() >= kKnobFramesKept) knobFrames_.clear();
    const SkinImages& images = Gdi().Images();
    // A size of at least 1 avoids a null image when the knob art has no size.
    QImage turned(std::max(images.Width(182), 1), std::max(images.Height(182), 1),
                  QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    QPainter tp(&turned);
    auto angle = static_cast<float>(KnobAngle());
    Gdi().DrawPNG(Id(182), tp, 0, 0, angle);
    tp.end();
    it = knobFrames_.emplace(position_, std::move(turned)).first;
  }
  p.drawImage(0, 0, it->second);
  DrawValueText(p, *ValueText(), 45, 2, ValueBox());
}

void MScrollBar::DrawLevel(QPainter& p) {
  GdiDraw& gdi = Gdi();
  const auto thumb = static_cast<float>(ThumbCoordinate());
  std::int32_t fill = 221;
  // With no mute index the fill is always normal; otherwise the mute value picks it, as in
  // DrawHorizontal.
  if (muteRamIndex_ != 0) {
    const std::int32_t mute = Model().ParamValue(muteRamIndex_);
    fill = mute == 0 ? 221 : (mute == 1 ? 274 : 0);
  }
  if (fill != 0) gdi.DrawPNGLeftPart(Id(fill), p, thumb);
  float angle = 0;
  gdi.DrawPNG(Id(383), p, thumb - 7.5f, 2, angle);
  DrawValueText(p, *ValueText(), 140, 2, ValueBox());
}

// ---- Input ----

std::int32_t MScrollBar::RowAt(double y) const {
  // The bounds are exclusive and tested in order, so y = 138.5, which falls in both bands 0 and 1,
  // returns 0; y = 125 returns -1.
  const int s = eqNormalStyle_ == 1 ? 1 : 0;
  if (y > 125 + 33 * s && y < 139 + 33 * s) return 0;
  if (y > 138 + 36 * s && y < 152 + 36 * s) return 1;
  if (y > 151 + 39 * s && y < 165 + 39 * s) return 2;
  return -1;
}

std::int32_t MScrollBar::PointToPosition(double x, double y) const {
  const double max = maxValue_;
  const double len = geometry_.trackLength;
  double p = position_;
  if (geometry_.knob) {
    // A knob follows vertical drag distance from the press: each pixel upward adds kTwipsPerPixel
    // / 100 positions.
    p = dragPosition_ - (y - dragOrigin_.y()) * kTwipsPerPixel / 100.0;
  } else if (len > 0) {
    // This is the inverse of ThumbCoordinate. With a track length of 0 the current position is
    // kept.
    p = geometry_.vertical ? max - (y - geometry_.trackY) * max / len
                           : (x - geometry_.trackX) * max / len;
  }
  return Clamped(p);
}

void MScrollBar::StartAutoRepeat(std::int32_t target) {
  // Resetting the counter gives every repeat the same start delay (see Timer1_Timer).
  repeatTicks_ = 0;
  repeatTarget_ = target;
  scheduler_.SetEnabled(timer_, true);
}

void MScrollBar::EndPress() {
  dragging_ = false;
  scheduler_.SetEnabled(timer_, false);
}

// Setting handled_ stops the release's ClickStep. Focus and selection wait for
// UserControl_MouseUp.
void MScrollBar::OpenEditor(int left, int top, const QString& text, int quantity) {
  editor_->move(left, top);
  editor_->setText(text);
  editor_->show();
  editedQuantity_ = quantity;
  editorFocusPending_ = true;
  handled_ = true;
}

void MScrollBar::UserControl_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
  // Press rules run in this order: EQ bypass toggle, polarity button, Bypassed stop, Click, strip
  // rows, Q-type buttons, thumb drag, and finally auto-repeat.
  if (!tVisible_ || !Enabled() || greyed_) return;
  const int s = eqNormalStyle_ == 1 ? 1 : 0;
  // The EQ toggle comes before the Bypassed check, so it still works while the strip is bypassed.
  if (scrollBarType_ == 1 && y > 166 + 42 * s && y < 177 + 42 * s) {
    eqDisabled_ = !eqDisabled_;
    emit Scroll();
    Refresh();
    return;
  }
  polarityPressed_ = false;
  if ((hScrollSize_ == 3 && x >= 140 && x <= 152) ||
      (scrollBarType_ == 0 && x >= 13 && x <= 25 && y >= 161 && y <= 170)) {
    polarityPressed_ = true;
    Refresh();
    return;
  }
  if (Bypassed()) return;
  pressPoint_ = QPointF(x, y);
  // Cleared so the matching release may take a click step unless something below handles the
  // press.
  handled_ = false;
  emit Click();
  if (scrollBarType_ == 1) {
    switch (RowAt(y)) {
      case 0:
        OpenEditor(3, 123 + 33 * s, QString::fromStdString(ValueScales::GainCodeToText(GainCode())),
                   0);
        return;
      case 1:
        OpenEditor(4, 136 + 36 * s, map_.FreqText(freq_).value_or(QString()), 1);
        return;
      case 2:
        OpenEditor(4, 149 + 39 * s, QText(), 2);
        return;
      default:
        break;
    }
    editor_->hide();
    // y of exactly 78 or 96 lies on a divider and picks nothing. y = 80 picks type 1.
    if (x < 16 && y > 60 && y < 114 && y != 78 && y != 96) {
      qType_ = y < 78 ? 0 : (y < 96 ? 1 : 2);
      emit Scroll();
      Refresh();
      handled_ = true;
      return;
    }
  }
  const double thumb = ThumbCoordinate();
  const ScrollBarGeometry& g = geometry_;
  bool hit = false;
  if (g.knob) {
    // A knob is hit anywhere in its top square (y less than the width).
    hit = y < width();
  } else if (g.vertical) {
    hit = x >= g.trackX && x <= g.trackX + g.thumbW && y >= thumb - g.thumbH / 2.0 &&
          y <= thumb + g.thumbH / 2.0;
  } else {
    hit = x >= thumb - g.thumbW / 2.0 && x <= thumb + g.thumbW / 2.0 && y >= g.trackY - 2 &&
          y <= g.trackY + g.thumbH + 2;
  }
  if (hit) {
    dragging_ = true;
    dragOrigin_ = QPointF(x, y);
    dragPosition_ = position_;
    // The offset keeps the grabbed point under the pointer: grabbing 3 pixels below the thumb
    // centre gives 3, which the move subtracts so the thumb does not jump.
    grabOffset_ = g.knob ? 0 : RoundHalfEven((g.vertical ? y : x) - thumb);
    return;
  }
  // A press off the thumb steps toward the pointer one position per timer tick.
  StartAutoRepeat(PointToPosition(x, y));
}

void MScrollBar::UserControl_MouseMove(Qt::MouseButtons, double x, double y) {
  if (!InputAllowed()) return;
  lastPointer_ = QPointF(x, y);
  // Any vertical movement after the press marks it handled, so the release takes no click step.
  if (y != pressPoint_.y()) handled_ = true;
  if (dragging_) {
    const ScrollBarGeometry& g = geometry_;
    const double max = maxValue_;
    const double len = g.trackLength;
    if (g.knob) {
      // A knob measures from the press position and emits Scroll on every move, even when the
      // value is unchanged.
      position_ =
          Clamped(dragPosition_ - ((y - grabOffset_) - dragOrigin_.y()) * kTwipsPerPixel / 100.0);
      Refresh();
      emit Scroll();
    } else if (len > 0 && g.vertical) {
      const std::int32_t p = Clamped(max - ((y - grabOffset_) - g.trackY) * max / len);
      position_ = p;
      // dragPosition_ holds the last emitted value, so bars emit Scroll only when the position
      // changes.
      if (p != dragPosition_) {
        dragPosition_ = p;
        emit Scroll();
      }
      Refresh();
    } else if (len > 0) {
      const std::int32_t p = Clamped((x - g.trackX) * max / len);
      position_ = p;
      Refresh();
      if (p != dragPosition_) {
        dragPosition_ = p;
        emit Scroll();
      }
    }
  }
  // A repeat follows the pointer to its new target.
  if (Repeating()) repeatTarget_ = PointToPosition(x, y);
}

void MScrollBar::UserControl_MouseUp(Qt::MouseButton, double, double) {
  if (tVisible_) {
    if (polarityPressed_) {
      polarityPressed_ = false;
      polarity_ = 1 - polarity_;
      emit Scroll();
      Refresh();
    } else if (editorFocusPending_) {
      editorFocusPending_ = false;
      editor_->setFocus(Qt::MouseFocusReason);
      editor_->selectAll();
    }
  }
  // Any release ends a drag or a repeat, also one the rules above skip.
  EndPress();
}

// Turns a plain click into one step toward the press point through UserControl_KeyDown, so the
// hover, lock and limit rules for keys apply. A strip without forced focus only emits Scroll.
void MScrollBar::ClickStep() {
  if (!InputAllowed() || handled_) return;
  if (scrollBarType_ == 1 && !forceShowFocus_) {
    emit Scroll();
    return;
  }
  int key = 0;
  const auto step = [&](int k) {
    key = k;
    UserControl_KeyDown(key, Qt::NoModifier);
  };
  if (geometry_.knob) {
    const double half = width() / 2.0;
    // A press exactly on the midline or on the thumb coordinate takes no step.
    if (pressPoint_.x() > half) step(kKeyUp);
    if (pressPoint_.x() < half) step(kKeyDown);
  } else if (geometry_.vertical) {
    if (pressPoint_.y() > ThumbCoordinate()) step(kKeyDown);
    if (pressPoint_.y() < ThumbCoordinate()) step(kKeyUp);
  } else {
    if (pressPoint_.x() > ThumbCoordinate()) step(kKeyUp);
    if (pressPoint_.x() < ThumbCoordinate()) step(kKeyDown);
  }
}

void MScrollBar::StepFrequency(int key) {
  if (key == kKeyUp || key == kKeyRight) {
    // ClampFreqIndex keeps the stepped index in range. The editor text follows even while the
    // editor is hidden.
    freq_ = scales_.ClampFreqIndex(AddSaturated(freq_, 1), false, -1, 0);
  } else if (key == kKeyLeft || key == kKeyDown) {
    freq_ = scales_.ClampFreqIndex(AddSaturated(freq_, -1), false, -1, 0);
  } else {
    return;  // typing into the editor keeps its text
  }
  editor_->setText(map_.FreqText(freq_).value_or(QString()));
}

void MScrollBar::StepQ(int key) {
  // Works on the shelf Q when a Q type is selected and on the plain Q otherwise; each has its own
  // clamp.
  std::int32_t& index = qType_ != 0 ? sQ_ : q_;
  const bool shelf = qType_ != 0;
  if (key == kKeyUp || key == kKeyRight) {
    ValueScales::IncIndexTo100(index);
  } else if (key == kKeyLeft || key == kKeyDown) {
    ValueScales::DecIndexTo0(index);
  } else {
    return;  // typing into the editor keeps its text
  }
  index = shelf ? ValueScales::ClampShelfQIndex(index) : ValueScales::ClampQIndex(index);
  editor_->setText(QText());
}

void MScrollBar::UserControl_KeyDown(int& key, Qt::KeyboardModifiers) {
  if (!tVisible_) return;
  // Setting key to 0 tells keyPressEvent and eventFilter that the locked control swallowed the
  // key.
  if (!Enabled() || greyed_ || Bypassed()) {
    key = 0;
    return;
  }
  const bool up = key == kKeyUp || key == kKeyRight;
  const bool down = key == kKeyDown || key == kKeyLeft;
  const int s = eqNormalStyle_ == 1 ? 1 : 0;
  if (editor_->isHidden()) {
    const double y = lastPointer_.y();
    // With the editor closed, the last pointer row on a strip decides whether arrows step
    // frequency, Q or position.
    if (scrollBarType_ == 1 && y > 138 + 36 * s && y < 152 + 36 * s) {
      StepFrequency(key);
    } else if (scrollBarType_ == 1 && y > 151 + 39 * s && y < 165 + 39 * s) {
      StepQ(key);
    } else {
      // Position steps need the pointer over the control, so the wheel and arrows do nothing after
      // the pointer leaves.
      if (!hovering_) return;
      const std::int32_t before = position_;
      if (down && position_ >= 1) --position_;
      if (up && position_ < maxValue_) ++position_;
      // At either limit nothing changes, and Scroll is not emitted.
      if (position_ == before) return;
    }
    emit Scroll();
    Refresh();
    return;
  }
  switch (editedQuantity_) {
    case 0: {
      if (!up && !down) break;  // typing into the editor keeps its text
      // Widened to 64 bits so adding 1 cannot overflow before the clamp to the gain code range.
      const auto code = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(GainCode() + (up ? 1 : -1), kGainCodeMin, kGainCodeMax));
      position_ = code - 10;
      editor_->setText(QString::fromStdString(ValueScales::GainCodeToText(code)));
      break;
    }
    case 1:
      StepFrequency(key);
      break;
    default:
      StepQ(key);
      break;
  }
  emit Scroll();
  Refresh();
}

void MScrollBar::Timer1_Timer() {
  // A release that never reached the control must not leave it stepping.
  if (buttonSource_ && buttonSource_() == Qt::NoButton) {
    EndPress();
    return;
  }
  // Inside the owner's reply wait the control is disabled: no nested Scroll.
  if (!InputAllowed()) return;
  // The first four ticks after a start only wait. The count is then held at 4, so the fifth tick
  // and every tick after it moves one step.
  if (++repeatTicks_ <= 4) return;
  repeatTicks_ = 4;
  // At the target nothing moves, but Refresh and Scroll still run on each tick.
  if (position_ < repeatTarget_) ++position_;
  if (position_ > repeatTarget_) --position_;
  Refresh();
  emit Scroll();
}

void MScrollBar::Text2_KeyDown(int key) {
  // Only Enter commits. Text that fails to parse resets the editor text, and e.index is still
  // stored.
  if (key != kKeyEnter) return;
  const std::string text = editor_->text().toStdString();
  switch (editedQuantity_) {
    case 0: {
      const EditorEntry e = EditorTextToIndex(EditorRow::kGain, text, scales_, false);
      if (!e.parsed) editor_->setText(QStringLiteral("0.0"));
      position_ = e.index;
      break;
    }
    case 1: {
      const EditorEntry e = EditorTextToIndex(EditorRow::kFreq, text, scales_, false);
      if (!e.parsed) editor_->setText(QStringLiteral("100"));
      freq_ = e.index;
      break;
    }
    default: {
      const EditorEntry e = EditorTextToIndex(EditorRow::kQ, text, scales_, qType_ != 0);
      if (!e.parsed) editor_->setText(QStringLiteral("0.70"));
      if (qType_ != 0) {
        sQ_ = e.index;
      } else {
        q_ = e.index;
      }
      break;
    }
  }
  editor_->hide();
  emit Scroll();
  Refresh();
}

// Losing focus closes the editor without committing its text.
void MScrollBar::Text2_LostFocus() { editor_->hide(); }

void MScrollBar::OnMouseMove(QMouseEvent* event) {
  // A move with no button held: the release went elsewhere (to a modal box
  // opened meanwhile, say), so the press has ended.
  if (event->buttons() == Qt::NoButton) EndPress();
  const QPointF at = event->position();
  UserControl_MouseMove(event->buttons(), at.x(), at.y());
}

void MScrollBar::zSubclass_Proc(std::uint32_t uMsg, std::uint32_t wParam, std::int32_t) {
  if (!tVisible_) return;
  // Only the first move after entering sets the hover state and emits MouseIn; kMouseLeave resets
  // it.
  if (uMsg == WindowMessage::kMouseMove) {
    if (hovering_) return;
    hovering_ = true;
    if (Enabled() && !greyed_ && !Bypassed()) setCursor(Qt::PointingHandCursor);
    emit MouseIn();
  } else if (uMsg == WindowMessage::kMouseWheel) {
    int key = wParam == kWheelNotchUp ? kKeyUp : (wParam == kWheelNotchDown ? kKeyDown : 0);
    if (key != 0) UserControl_KeyDown(key, Qt::NoModifier);
  } else if (uMsg == WindowMessage::kMouseLeave) {
    hovering_ = false;
    unsetCursor();
    Refresh();
  }
}

void MScrollBar::mousePressEvent(QMouseEvent* event) {
  // A new press clears the double-click mark so its release may take a click step.
  releaseEndsDoubleClick_ = false;
  const QPointF at = event->position();
  UserControl_MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void MScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  UserControl_MouseUp(event->button(), at.x(), at.y());
  // After a double click the release ends the press but steps no more.
  const bool afterDouble = releaseEndsDoubleClick_;
  releaseEndsDoubleClick_ = false;
  // The release runs the mouse-up rules first, and only then the single left-button click step.
  if (event->button() == Qt::LeftButton && !afterDouble) ClickStep();
}

void MScrollBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click runs only the click step.
  releaseEndsDoubleClick_ = true;
  if (event->button() == Qt::LeftButton) ClickStep();
}

bool MScrollBar::UsesKey(int key) const {
  if (!tVisible_) return false;
  // Arrows count as used even on a locked slider, so the key does not reach the window.
  if (key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown) return true;
  if (scrollBarType_ != 1) return false;
  // With the editor open, or over the frequency or Q row, every key raises
  // Scroll.
  if (!editor_->isHidden()) return true;
  const int s = eqNormalStyle_ == 1 ? 1 : 0;
  const double y = lastPointer_.y();
  return (y > 138 + 36 * s && y < 152 + 36 * s) || (y > 151 + 39 * s && y < 165 + 39 * s);
}

void MScrollBar::keyPressEvent(QKeyEvent* event) {
  int key = KeyCode(*event);
  // Computed before UserControl_KeyDown because that call may zero key.
  const bool used = UsesKey(key);
  const bool escape = key == kKeyEscape;
  UserControl_KeyDown(key, event->modifiers());
  // A key the slider has no rule for goes on to its window; a locked
  // slider swallows every key but Escape, which closes its dialog.
  if (used || (key == 0 && !escape)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MScrollBar::hideEvent(QHideEvent* event) {
  // A hidden control must not keep dragging or repeating, nor toggle polarity on a later release.
  EndPress();
  polarityPressed_ = false;
  SkinnedControl::hideEvent(event);
}

bool MScrollBar::event(QEvent* event) {
  // Losing the mouse grab ends the press just as a release would.
  if (event->type() == QEvent::UngrabMouse) EndPress();
  return SkinnedControl::event(event);
}

bool MScrollBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (event->type() == QEvent::KeyPress) {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      // Enter commits the edit; other nonzero keys also go to the editor. A key zeroed by the
      // locked control reaches neither.
      int key = KeyCode(*keyEvent);
      // The control sees the editor's keys first.
      UserControl_KeyDown(key, keyEvent->modifiers());
      if (key == kKeyEnter) {
        Text2_KeyDown(key);
      } else if (key != 0) {
        editor_->event(event);
      }
      // A key the editor leaves (an arrow) must not reach the control again.
      event->accept();
      // Returning true stops the editor from receiving the event a second time.
      return true;
    } else if (event->type() == QEvent::FocusOut) {
      Text2_LostFocus();
    }
  }
  return SkinnedControl::eventFilter(watched, event);
}

}  // namespace brelix
