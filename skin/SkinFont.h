#pragma once

#include <QFont>
#include <QString>

namespace brelix {

// The skin's text font: "宋体" where it is installed, otherwise an installed
// font with the same Chinese coverage (WenQuanYi Zen Hei on Linux).
class SkinFont {
 public:
  static QString Family();
  // The skin font at a size in pixels.
  static QFont AtPixelSize(int pixels, bool bold = false);
};

}  // namespace brelix
