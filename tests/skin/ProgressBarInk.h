#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace brelix::test {

// The text of a drawn progress bar: the pixels of the inside that the
// column's own fill (read on the last row inside the frame) does not
// explain.
inline QRect ProgressTextInk(const QImage& bar) {
  QRect ink;
  const int H = bar.height();
  for (int y = 1; y < H - 1; ++y) {
    for (int x = 1; x < bar.width() - 1; ++x) {
      const QRgb a = bar.pixel(x, y), f = bar.pixel(x, H - 2);
      const int d = std::max({std::abs(qRed(a) - qRed(f)), std::abs(qGreen(a) - qGreen(f)),
                              std::abs(qBlue(a) - qBlue(f))});
      if (d > 24) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

}  // namespace brelix::test
