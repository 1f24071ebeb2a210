/*
 * Computes the main window's geometry as plain arithmetic on sizes, with no widget involved, so
 * each function can be called on its own.
 */
#include "ui/MainLayout.h"

#include <algorithm>

namespace brelix {

MainLayout::Frame MainLayout::Arrange(int innerWidth, int innerHeight) {
  Frame f;
  const int top = kPanel.top + kPanel.height + 2;
  // For an inner area of 1000 x 700 the curve is 985 x 345 pixels; a smaller window clamps both to
  // 0 rather than going negative.
  f.curve = {8, top, std::max(innerWidth - 15, 0), std::max(innerHeight - 355, 0)};
  f.bottomBar = {8, f.curve.bottom(), f.curve.width, kBarHeight};
  f.titleWidth = std::max(innerWidth - 13, 0);
  return f;
}

int MainLayout::StartHeight(int screenHeight) {
  // A 1080-pixel screen gives 520 + 560 / 2 = 800.
  return kMinHeight + std::max(screenHeight - kMinHeight, 0) / 2;
}

MainLayout::Edge MainLayout::EdgeAt(const PixelRect& outer, int x, int y) {
  const bool xIn = outer.right() - 10 < x && x <= outer.right() - 5;
  const bool yIn = outer.bottom() - 10 < y && y <= outer.bottom() - 5;
  if (xIn && yIn) return Edge::RightDown;
  if (xIn) return Edge::Right;
  if (yIn) return Edge::Down;
  return Edge::Move;
}

}  // namespace brelix
