/*
 * Packs Qt pointer events into the 32-bit words the skinned controls read: KeyState builds the key
 * and button bits, WheelWParam puts the vertical delta above them, and MoveLParam puts the local
 * position into two 16-bit halves.
 */
#include "skin/WindowMessage.h"

#include <algorithm>
#include <cmath>

namespace brelix {

std::uint32_t WindowMessage::KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uint32_t k = 0;
  if (buttons & Qt::LeftButton) k |= kLeftButton;
  if (buttons & Qt::RightButton) k |= kRightButton;
  if (buttons & Qt::MiddleButton) k |= kMiddleButton;
  if (buttons & Qt::XButton1) k |= kXButton1;
  if (buttons & Qt::XButton2) k |= kXButton2;
  if (modifiers & Qt::ShiftModifier) k |= kShift;
  if (modifiers & Qt::ControlModifier) k |= kControl;
  if (modifiers & Qt::AltModifier) k |= kAlt;
  if (modifiers & Qt::MetaModifier) k |= kMeta;
  return k;
}

std::uint32_t WindowMessage::WheelWParam(const QWheelEvent& event) {
  const QPoint d = event.angleDelta();
  // A sideways turn is another message; mark it with a zero delta and a
  // key bit so that it never reads as a notch.
  const int delta = d.x() != 0 ? 0 : std::clamp(d.y(), -32768, 32767);
  std::uint32_t keys = KeyState(event.buttons(), event.modifiers());
  if (d.x() != 0) keys |= kMeta;
  // A delta of -120 casts to 0xFF88, so with no keys held the result is 0xFF880000.
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) | keys;
}

std::uint32_t WindowMessage::MoveWParam(const QMouseEvent& event) {
  return KeyState(event.buttons(), event.modifiers());
}

std::int32_t WindowMessage::MoveLParam(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  // Each coordinate keeps only its low 16 bits; x 10 and y -1 pack to 0xFFFF000A.
  const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(p.x()));
  const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(p.y()));
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | x);
}

}  // namespace brelix
