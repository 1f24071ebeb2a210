#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace brelix {

// The skin's text font: "宋体" where it is installed, otherwise an installed
// font with the same Chinese coverage (WenQuanYi Zen Hei on Linux).
class SkinFont {
 public:
  static QString Family();
  // The skin font at a size in pixels.
  static QFont AtPixelSize(int pixels, bool bold = false);
  // The face for value fields, which are laid out in half-width characters
  // of half the pixel size (6 pixels at 12): "宋体" where installed, else the
  // monospaced face of WenQuanYi Zen Hei, else the skin font.
  static QString ValueFamily();
  static QFont ValueFont(int pixels);

  // The pixels (alpha above 16) a one-line text covers in font when drawn
  // with its layout box's top left at (0, 0), left and top aligned.
  static QRect Ink(const QString& text, const QFont& font);
};

}  // namespace brelix
