/*
 * Keeps test images as PNG bytes by id and serves them through a lookup function. It also builds
 * two patterned images whose pixel colours show where each pixel came from.
 */
#include "tests/support/qt/TestImageSource.h"

#include <QBuffer>

namespace brelix::test {

void TestImageSource::Add(int id, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Adding an id again replaces its bytes.
  bytes_[id] = bytes;
}

SkinImages::Source TestImageSource::Source() const {
  // The lookup captures a copy of the map, so it serves only images added before this call. An
  // unknown id gives nullopt.
  auto bytes = bytes_;
  return [bytes](int id) -> std::optional<QByteArray> {
    const auto it = bytes.find(id);
    if (it == bytes.end()) return std::nullopt;
    return it->second;
  };
}

QImage TestImageSource::Coordinates(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    // Red grows with x and green with y: pixel (2, 3) is (25, 35, 128).
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(10 * x + 5, 10 * y + 5, 128));
  }
  return img;
}

QImage TestImageSource::Quadrants(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With an odd size the middle column goes right: w = 5 gives w / 2 = 2, so x from 2 is
      // right. The quadrants are red top left, green top right, blue bottom left and white bottom
      // right.
      const bool right = x >= w / 2;
      const bool bottom = y >= h / 2;
      QRgb c = qRgb(255, 0, 0);
      if (right && !bottom) c = qRgb(0, 255, 0);
      if (!right && bottom) c = qRgb(0, 0, 255);
      if (right && bottom) c = qRgb(255, 255, 255);
      img.setPixel(x, y, c);
    }
  }
  return img;
}

}  // namespace brelix::test
