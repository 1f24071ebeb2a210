#pragma once

#include <QByteArray>
#include <QImage>
#include <map>
#include <optional>

#include "skin/SkinImages.h"

namespace brelix::test {

// Small images under chosen identifiers, served as PNG bytes, so that the
// drawing primitives can be checked pixel by pixel.
class TestImageSource {
 public:
  void Add(int id, const QImage& image);
  void AddBytes(int id, const QByteArray& bytes) { bytes_[id] = bytes; }
  SkinImages::Source Source() const;

  // An image whose every pixel is a different opaque colour:
  // red = 10 * x + 5, green = 10 * y + 5, blue 128.
  static QImage Coordinates(int w, int h);
  // Four quadrants: top-left red, top-right green, bottom-left blue,
  // bottom-right white.
  static QImage Quadrants(int w, int h);

 private:
  std::map<int, QByteArray> bytes_;
};

}  // namespace brelix::test
