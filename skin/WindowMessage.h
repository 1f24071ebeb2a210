#pragma once

#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdint>

namespace brelix {

// The pointer notices the skinned controls act on, with their arguments
// packed the way the controls' rules are written: for the wheel, the high
// word of wParam is the signed delta (120 per notch) and the low word the
// key and button state; for a move, lParam holds x (low word) and y.
class WindowMessage {
 public:
  static constexpr std::uint32_t kMouseMove = 0x200;
  static constexpr std::uint32_t kMouseWheel = 0x20A;
  static constexpr std::uint32_t kMouseLeave = 0x2A3;

  // Key and button bits of the low word.
  static constexpr std::uint32_t kLeftButton = 0x0001;
  static constexpr std::uint32_t kRightButton = 0x0002;
  static constexpr std::uint32_t kShift = 0x0004;
  static constexpr std::uint32_t kControl = 0x0008;
  static constexpr std::uint32_t kMiddleButton = 0x0010;
  static constexpr std::uint32_t kXButton1 = 0x0020;
  static constexpr std::uint32_t kXButton2 = 0x0040;
  // Alt and Meta have no bit of their own in the classic layout; they get
  // bits of their own here so that "no key held" stays exact.
  static constexpr std::uint32_t kAlt = 0x0100;
  static constexpr std::uint32_t kMeta = 0x0200;

  static std::uint32_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // A wheel turned sideways, or a delta that does not fit 16 bits, never
  // yields a one-notch value.
  static std::uint32_t WheelWParam(const QWheelEvent& event);
  static std::uint32_t MoveWParam(const QMouseEvent& event);
  static std::int32_t MoveLParam(const QMouseEvent& event);
};

}  // namespace brelix
