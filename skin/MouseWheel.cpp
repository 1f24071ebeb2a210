/*
 * Filters wheel events sent to one picture widget and swallows every one of them. A single notch
 * with no modifier, or with Ctrl alone, stores its direction and Ctrl flag and then calls the
 * Timer7 starter. The timer's handler reads WheelDown and WheelCtrl later, so nothing is edited
 * inside the event.
 */
#include "skin/MouseWheel.h"

#include <QEvent>
#include <QWheelEvent>
#include <utility>

#include "skin/WindowMessage.h"

namespace brelix {

void MouseWheel::Install(QWidget* curve) {
  // Unhooks the earlier widget first, so reinstalling never leaves two widgets feeding this
  // object.
  if (curve_) curve_->removeEventFilter(this);
  curve_ = curve;
  if (curve_) curve_->installEventFilter(this);
}

void MouseWheel::SetStartTimer7(std::function<void()> startTimer7) {
  startTimer7_ = std::move(startTimer7);
}

bool MouseWheel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == curve_ && event->type() == QEvent::Wheel) {
    return WheelWindowProc(*static_cast<QWheelEvent*>(event));
  }
  return QObject::eventFilter(watched, event);
}

bool MouseWheel::WheelWindowProc(QWheelEvent& event) {
  event.accept();
  // Still returns true, so the event is swallowed even after the hooked widget is destroyed and
  // the QPointer reads null.
  if (!curve_) return true;
  // Only a pointer over the picture itself counts, not over a child of it
  // or outside it.
  const QPoint at = event.position().toPoint();
  if (!curve_->rect().contains(at) || curve_->childAt(at) != nullptr) return true;
  constexpr std::uint32_t kNotchAway = 0x00780000;
  constexpr std::uint32_t kNotchToward = 0xFF880000;
  constexpr std::uint32_t kCtrl = WindowMessage::kControl;
  bool down = false;
  std::uint8_t ctrl = 0;
  // Any other packed value, such as other modifiers, is consumed without changing the stored state
  // or starting the timer.
  switch (WindowMessage::WheelWParam(event)) {
    case kNotchToward:
      down = true;
      break;
    case kNotchAway:
      break;
    case kNotchToward | kCtrl:
      down = true;
      ctrl = 1;
      break;
    case kNotchAway | kCtrl:
      ctrl = 1;
      break;
    default:
      return true;
  }
  // Stored before the timer starts, so its handler sees this notch's direction.
  wheelDown_ = down;
  wheelCtrl_ = ctrl;
  if (startTimer7_) startTimer7_();
  return true;
}

}  // namespace brelix
