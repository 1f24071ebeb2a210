#pragma once

#include <QColor>
#include <QPainter>
#include <QString>

namespace brelix::skingen {

// A tiny built-in bitmap font (5x7 Latin capitals, digits and a few signs,
// 11x11 for the three CJK characters the skin needs), so that the images
// come out the same on every machine whatever fonts are installed.
class PixelFont {
 public:
  // Width in pixels of text drawn at scale.
  static int TextWidth(const QString& text, int scale);
  // Height in pixels of the tallest glyph of text at scale.
  static int TextHeight(const QString& text, int scale);
  // Draws text with its top-left corner at (x, y); glyphs share a baseline.
  static void Draw(QPainter& p, const QString& text, int x, int y, int scale, const QColor& c);
  // Draws text centred in the rectangle (x, y, w, h).
  static void DrawCentred(QPainter& p, const QString& text, int x, int y, int w, int h, int scale,
                          const QColor& c);
};

}  // namespace brelix::skingen
