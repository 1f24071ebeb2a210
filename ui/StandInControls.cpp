/*
 * Draws simple slider, button and list controls from skin images and handles their mouse input.
 * The slider keeps an integer position and converts it through SliderScale; the button keeps an
 * index into its image list; the list keeps an item index and picks from a pop-up menu. Each
 * redraws through Refresh and emits Scroll or Click when the user changes it.
 */
#include "ui/StandInControls.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "resources/ControlInventory.h"
#include "resources/SkinCatalog.h"
#include "skin/GdiDraw.h"
#include "ui/SliderScale.h"

namespace brelix {

namespace {
constexpr std::uint32_t kText = 0xFFDDDDDD;
}

StandInSlider::StandInSlider(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : SkinnedControl(gdi, model, parent) {
  Resize();
}

void StandInSlider::Resize() {
  // Every setter that changes type, size or style refixes the size from SliderSize, never below 1
  // x 1.
  const PixelRect r = SliderSize(type_, hScrollSize_, style_);
  setFixedSize(std::max(r.width, 1), std::max(r.height, 1));
}

void StandInSlider::SetScrollBarType(int type) {
  type_ = type;
  // Type 1 switches to 360 positions and value type 15, so position 240 reads as value 250 and is
  // labelled 0.0.
  if (type == 1) {
    max_ = 360;
    valueType_ = 15;
  }
  Resize();
}

void StandInSlider::SetHScrollSize(int size) {
  hScrollSize_ = size;
  Resize();
}

void StandInSlider::SetEQNormalStyle(int style) {
  style_ = style;
  Resize();
}

void StandInSlider::SetMaxValue(int max) {
  max_ = std::max(max, 1);
  Refresh();
}

float StandInSlider::Value() const {
  return static_cast<float>(SliderScale::ValueFromPosition(valueType_, position_));
}

void StandInSlider::SetValue(float v) {
  // Converted with the current value type and maximum, so those must be set before the value.
  position_ = SliderScale::PositionFromValue(valueType_, max_, v);
  Refresh();
}

void StandInSlider::SetForceShowFocus(bool v) {
  if (focus_ == v) return;
  focus_ = v;
  Refresh();
}

void StandInSlider::DrawFace(QPainter& g) {
  GdiDraw& gdi = Gdi();
  float angle = 0;
  const double frac = static_cast<double>(position_) / std::max(max_, 1);
  if (type_ == 1) {
    // Style 1 adds 27 pixels of track, 95 becoming 122; position 0 puts the knob at 18 + track,
    // the maximum at 18.
    const int trackLen = 95 + 27 * style_;
    const float y = static_cast<float>((1.0 - frac) * trackLen + 18);
    gdi.DrawPNG(style_ ? "374" : "113", g, 1, 0, angle);
    gdi.DrawPNGLowerPart(style_ ? "375" : "112", g, y);
    gdi.DrawPNG("102", g, 14, y - 15, angle);
    // Label is (position - 240) / 10 to one decimal: position 300 reads 6.0.
    gdi.DrawSkinText(g, QString::number((position_ - 240) / 10.0, 'f', 1), kText, "2,160", 6, 11);
    if (focus_) {
      g.setPen(QColor(0xFF, 0xC0, 0x40));
      g.drawRect(0, 0, width() - 1, height() - 1);
    }
    return;
  }
  if (type_ == 7) return;
  const bool fader = type_ == 6;
  // Knob x runs 7 to 129 for a slider and 8 to 128 for a fader (type 6).
  const float x = static_cast<float>(frac * (fader ? 120 : 122) + (fader ? 8 : 7));
  gdi.DrawPNG(fader ? "220" : "140", g, 0, 0, angle);
  gdi.DrawPNGLeftPart(fader ? "221" : "141", g, x);
  gdi.DrawPNG("137", g, x - 8, fader ? 4 : 4, angle);
  if (!fader) {
    const bool narrow = hScrollSize_ == 0 || hScrollSize_ == 1;
    gdi.DrawPNG("382", g, narrow ? 110 : 136, narrow ? 26 : 8, angle);
    gdi.DrawSkinText(g, QString::number(Value()), kText, narrow ? "112,26" : "138,8", 6, 11);
  }
}

void StandInSlider::MoveTo(QMouseEvent* event) {
  if (!Enabled() || type_ == 7) return;
  double frac = 0;
  if (type_ == 1) {
    const int trackLen = 95 + 27 * style_;
    frac = 1.0 - (event->position().y() - 18) / trackLen;
  } else {
    // A pointer at x = 7 gives 0 and at x = 129 the maximum; beyond those it clamps.
    frac = (event->position().x() - 7) / 122.0;
  }
  const int p = static_cast<int>(std::nearbyint(std::clamp(frac, 0.0, 1.0) * max_));
  // Scroll is emitted only when the position changes, so moving within one step sends nothing.
  if (p == position_) return;
  position_ = p;
  Refresh();
  emit Scroll();
}

void StandInSlider::mousePressEvent(QMouseEvent* event) { MoveTo(event); }

void StandInSlider::mouseMoveEvent(QMouseEvent* event) {
  // Only a held left button drags; the base class still sees every move.
  if (event->buttons() & Qt::LeftButton) MoveTo(event);
  SkinnedControl::mouseMoveEvent(event);
}

StandInButton::StandInButton(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : SkinnedControl(gdi, model, parent) {
  SetPNGIndexStr("142,143");
}

void StandInButton::SetPNGIndexStr(const QString& list) {
  images_ = list.split(',');
  // The size comes from the first image listed; a first entry that is not a number looks up entry
  // 0.
  const SkinImageEntry e = FindSkinEntry(images_.value(0).toInt());
  setFixedSize(std::max(e.width, 1), std::max(e.height, 1));
}

void StandInButton::SetValue(std::int32_t v) {
  // Action types 0, 3 and 4 hold two states, so values above 1 become 1; type 4 stores the
  // inverse, so SetValue(1) draws image 0.
  if ((actionType_ == 0 || actionType_ == 3 || actionType_ == 4) && v > 1) v = 1;
  stored_ = actionType_ == 4 ? 1 - v : v;
  Refresh();
}

void StandInButton::SetEnabled(bool enabled) {
  SkinnedControl::SetEnabled(enabled);
  if (SpecialFeature() == "DisabledRefresh") Refresh();
}

void StandInButton::DrawFace(QPainter& g) {
  if (stored_ < 0 || stored_ >= images_.size()) return;
  QString id = images_[stored_];
  // Disabled, images 162, 170 and 174 give way to the list's third image, and 312 to 317.
  if (!Enabled() && images_.size() > 2 && (id == "162" || id == "170" || id == "174")) {
    id = images_[2];
  }
  if (!Enabled() && id == "312") id = "317";
  float angle = 0;
  Gdi().DrawPNG(id, g, 0, 0, angle);
}

void StandInButton::mousePressEvent(QMouseEvent* event) {
  if (!Enabled()) return;
  switch (actionType_) {
    case 0:
      // Type 0 toggles, 1 stays down until release, 2 only clicks, and 3 and 4 store which half
      // was pressed, the right half being 1.
      stored_ = stored_ == 0 ? 1 : 0;
      emit Click();
      break;
    case 1:
      stored_ = 1;
      break;
    case 2:
      emit Click();
      break;
    case 3:
    case 4:
      stored_ = event->position().x() >= width() / 2.0 ? 1 : 0;
      emit Click();
      break;
    default:
      break;
  }
  Refresh();
}

void StandInButton::mouseReleaseEvent(QMouseEvent*) {
  if (!Enabled()) return;
  if (actionType_ == 1) {
    // A type-1 button clicks on release, after returning to image 0.
    stored_ = 0;
    emit Click();
  }
  // No redraw once the application is closing.
  if (!Model().AppClosing()) Refresh();
}

StandInList::StandInList(GdiDraw& gdi, const SkinModelView& model, QWidget* parent)
    : SkinnedControl(gdi, model, parent) {
  SetShowType(0);
}

QStringList StandInList::Items(int showType) {
  switch (showType) {
    case 0:
      return {"LinkWitz 48dB", "LinkWitz 24dB", "ButterWorth 12dB", "Bessel 24dB", "Bessel 12dB"};
    case 1:
      return {"ButterWorth 12dB", "ButterWorth 24dB"};
    case 3:
      return {"Custom", "Room", "Small Hall", "Large Hall", "Voice"};
    default:
      return {};
  }
}

void StandInList::SetShowType(int type) {
  showType_ = type;
  const PixelRect r = ListSize(type);
  setFixedSize(r.width, r.height);
}

void StandInList::SetValue(std::int32_t v) {
  value_ = v;
  Refresh();
}

void StandInList::DrawFace(QPainter& g) {
  float angle = 0;
  Gdi().DrawPNG("150", g, 3, 0, angle);
  Gdi().DrawPNG("151", g, 117, 5, angle);
  // Each list type's item images start at its own base; other types draw only the frame.
  const int base = showType_ == 0 ? 153 : showType_ == 1 ? 224 : showType_ == 3 ? 318 : 0;
  if (base && value_ >= 0 && value_ < Items(showType_).size()) {
    Gdi().DrawPNG(QString::number(base + value_), g, 10, 6, angle);
  }
}

void StandInList::mousePressEvent(QMouseEvent*) {
  if (!Enabled()) return;
  QMenu menu(this);
  const QStringList items = Items(showType_);
  for (int i = 0; i < items.size(); ++i) menu.addAction(items[i])->setData(i);
  // exec blocks until a choice or a dismissal; a dismissed menu changes nothing.
  QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())));
  if (!chosen) return;
  value_ = chosen->data().toInt();
  Refresh();
  emit Click(value_);
}

}  // namespace brelix
