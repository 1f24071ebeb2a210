/*
 * Implements the image button. SetPNGIndexStr splits the comma-separated image list once, and the
 * stored value picks the entry drawn after the substitution table swaps some identifiers while
 * locked or disabled. Presses and releases change the stored value according to ActionType and
 * raise Click and MouseDown. Pointer entry, leaving and wheel notches arrive through
 * zSubclass_Proc as window messages. UpdateLocks sets the lock, which then blocks presses,
 * releases and message handling alike.
 */
#include "skin/MBtnFlag.h"

#include <QMouseEvent>
#include <charconv>
#include <string>

#include "skin/WindowMessage.h"

namespace brelix {
namespace {

// wParam is compared exactly against these two values; any other wParam raises no Scroll.
constexpr std::uint32_t kNotchAway = 0x00780000;
constexpr std::uint32_t kNotchToward = 0xFF880000;

// Maps only the button that caused the event, so exactly one bit or 0 is set.
std::int16_t ButtonBits(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

std::int16_t ShiftBits(Qt::KeyboardModifiers mods) {
  std::int16_t bits = 0;
  if (mods & Qt::ShiftModifier) bits |= 1;
  if (mods & Qt::ControlModifier) bits |= 2;
  if (mods & Qt::AltModifier) bits |= 4;
  return bits;
}

// Normal image -> the image drawn instead, and when.
enum class When { Locked, Disabled, DisabledThird };
struct Substitution {
  int shown;
  When when;
  int instead;  // unused for DisabledThird
};
// ShownImageId keeps scanning after a swap, so a replacement that is itself listed further down
// can be swapped again.
constexpr Substitution kSubstitutions[] = {
    {142, When::Locked, 304},      {143, When::Locked, 305},      {312, When::Disabled, 317},
    {162, When::DisabledThird, 0}, {170, When::DisabledThird, 0}, {174, When::DisabledThird, 0},
    {218, When::DisabledThird, 0}, {219, When::DisabledThird, 0}, {380, When::Locked, 196},
    {381, When::Locked, 197},      {379, When::Locked, 199},      {378, When::Locked, 198},
};

}  // namespace

MBtnFlag::MBtnFlag(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : SkinnedControl(gdi, model, parent) {
  SetPNGIndexStr(QStringLiteral("142,143"));
}

MBtnFlag* MBtnFlag::Create(const Row& row, GdiDraw& gdi, const SkinModelView& model,
                           QWidget* parent) {
  auto* button = new MBtnFlag(gdi, model, parent);
  // The button is moved first; SetPNGIndexStr then fixes its size from the first image.
  button->move(row.x, row.y);
  button->SetPNGIndexStr(
      QString::fromUtf8(row.pngIndexStr.data(), static_cast<qsizetype>(row.pngIndexStr.size())));
  // The saved value is the stored one, read before ActionType: no limit, no
  // inversion.
  button->stored_ = row.value;
  button->actionType_ = row.actionType;
  // The base SetEnabled is called directly, so a "DisabledRefresh" feature cannot trigger a redraw
  // during creation.
  button->SkinnedControl::SetEnabled(row.enabled);
  button->SetSpecialFeature(QString::fromUtf8(row.specialFeature.data(),
                                              static_cast<qsizetype>(row.specialFeature.size())));
  return button;
}

void MBtnFlag::SetPNGIndexStr(const QString& list) {
  pngIndexStr_ = list;
  images_ = list.split(QLatin1Char(','));
  const std::optional<int> first = ListId(0);
  // A missing or non-numeric first entry sizes the button 0 x 0.
  const int w = first ? Gdi().Images().Width(*first) : 0;
  const int h = first ? Gdi().Images().Height(*first) : 0;
  setFixedSize(w, h);
}

std::int32_t MBtnFlag::Value() const {
  // An inverted switch stores the opposite value: a stored 0 reads as 1.
  return actionType_ == kInvertedSwitch ? 1 - stored_ : stored_;
}

void MBtnFlag::SetValue(std::int32_t value) {
  const bool twoState =
      actionType_ == kToggle || actionType_ == kSwitch || actionType_ == kInvertedSwitch;
  // Only the upper limit applies. On kInvertedSwitch, SetValue(-1) stores 2, which names no image
  // when the list has two entries.
  if (twoState && value > 1) value = 1;
  stored_ = actionType_ == kInvertedSwitch ? 1 - value : value;
  Refresh();
}

void MBtnFlag::SetEnabled(bool enabled) {
  SkinnedControl::SetEnabled(enabled);
  if (SpecialFeature() == QLatin1String("DisabledRefresh")) Refresh();
}

std::optional<int> MBtnFlag::ListId(qsizetype k) const {
  if (k < 0 || k >= images_.size()) return std::nullopt;
  const std::string text = images_[k].trimmed().toStdString();
  int id = 0;
  const char* end = text.data() + text.size();
  // Rejects a leading '+', trailing characters and values outside int.
  const auto [ptr, ec] = std::from_chars(text.data(), end, id);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return id;
}

std::optional<int> MBtnFlag::ShownImageId() const {
  // A negative value, or one past the list, names no image.
  if (stored_ < 0 || stored_ >= images_.size()) return std::nullopt;
  std::optional<int> id = ListId(stored_);
  if (!id) return std::nullopt;
  for (const Substitution& s : kSubstitutions) {
    if (*id != s.shown) continue;
    switch (s.when) {
      case When::Locked:
        if (locked_) id = s.instead;
        break;
      case When::Disabled:
        if (!Enabled()) id = s.instead;
        break;
      case When::DisabledThird:
        // A list without a third image keeps its normal image.
        if (!Enabled()) {
          if (const std::optional<int> third = ListId(2)) id = third;
        }
        break;
    }
  }
  return id;
}

// Only a button with an address can be locked, and only while its parameter is hidden.
void MBtnFlag::UpdateLocks() { locked_ = Addr() != -1 && IsParamHidden(); }

void MBtnFlag::DrawFace(QPainter& g) {
  const std::optional<int> id = ShownImageId();
  if (!id) return;
  float angle = 0;
  Gdi().DrawPNG(QString::number(*id), g, 0, 0, angle);
}

void MBtnFlag::Press(const QMouseEvent& event) {
  if (Blocked()) return;
  const QPointF at = event.position();
  // MouseDown is raised before the value changes, whatever ActionType is.
  emit MouseDown(ButtonBits(event.button()), ShiftBits(event.modifiers()),
                 static_cast<float>(at.x()), static_cast<float>(at.y()));
  switch (actionType_) {
    case kToggle:
      // Any nonzero stored value becomes 0.
      stored_ = stored_ == 0 ? 1 : 0;
      emit Click();
      break;
    case kMomentary:
      // A momentary button raises Click on release, not on press.
      stored_ = 1;
      break;
    case kClickOnly:
      emit Click();
      break;
    case kSwitch:
    case kInvertedSwitch:
      // At or right of the middle: x * 2 >= width compares exactly.
      stored_ = at.x() * 2 >= width() ? 1 : 0;
      emit Click();
      break;
    default:
      break;
  }
  // The button redraws even for an ActionType outside the enum.
  Refresh();
}

void MBtnFlag::mousePressEvent(QMouseEvent* event) { Press(*event); }

// A fast second press arrives as a double click; for every ActionType it
// is a press like any other, so two quick presses toggle twice and a
// momentary command runs twice.
void MBtnFlag::mouseDoubleClickEvent(QMouseEvent* event) { Press(*event); }

void MBtnFlag::mouseReleaseEvent(QMouseEvent*) {
  if (Blocked()) return;
  if (actionType_ == kMomentary) {
    stored_ = 0;
    emit Click();
  }
  // No redraw once the console is closing.
  if (!Model().AppClosing()) Refresh();
}

void MBtnFlag::zSubclass_Proc(std::uint32_t uMsg, std::uint32_t wParam, std::int32_t) {
  // While locked, every message is ignored, and pointerInside_ keeps its last value.
  if (locked_) return;
  switch (uMsg) {
    case WindowMessage::kMouseMove:
      // MouseIn is raised once per entry; pointerInside_ stays set until kMouseLeave clears it.
      if (!pointerInside_) {
        pointerInside_ = true;
        emit MouseIn();
      }
      break;
    case WindowMessage::kMouseWheel:
      if (wParam == kNotchAway) emit Scroll(true);
      if (wParam == kNotchToward) emit Scroll(false);
      break;
    case WindowMessage::kMouseLeave:
      if (pointerInside_) {
        pointerInside_ = false;
        emit MouseLeave();
        Refresh();
      }
      break;
    default:
      break;
  }
}

}  // namespace brelix
