#pragma once

#include <string_view>

#include "resources/ControlInventory.h"

namespace brelix {

// The main window's geometry, as pure functions of its inner size, so the
// layout is tested without a window. Pixels throughout: Qt's high-DPI
// scaling stands in for rescaling by twips per pixel.
struct MainLayout {
  static constexpr int kMinWidth = 980;
  static constexpr int kMinHeight = 520;
  static constexpr int kStartWidth = 980;
  static constexpr int kStartLeft = 1000 / kTwipsPerPixel;  // 66 pixels

  static constexpr PixelRect kTitleStrip{8, 2, 976, 30};
  static constexpr PixelRect kPanel{7, 69, kPanelWidthPx, kPanelHeightPx};
  static constexpr int kBarHeight = 25;

  // Where the curve picture, the bottom bar and the title strip go for an
  // inner area of w x h pixels.
  struct Frame {
    PixelRect curve;
    PixelRect bottomBar;
    int titleWidth = 0;
  };
  static Frame Arrange(int innerWidth, int innerHeight);

  // Half way between the minimum height and the screen's height.
  static int StartHeight(int screenHeight);

  // The edge of the window under the pointer: the band 5 to 10 pixels
  // inside the right and bottom edges resizes, anything else moves.
  enum class Edge { Move, Right, Down, RightDown };
  static Edge EdgeAt(const PixelRect& outer, int x, int y);

  // Left of Effect-page band slider k (0..4) of the group shown, in twips.
  static constexpr int EffectBandLeftTw(int k) { return 570 + 754 * k; }
  // Where the bands of the groups not shown go: far outside the panel.
  static constexpr int kAwayTw = 100000;
};

}  // namespace brelix
