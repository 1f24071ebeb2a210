#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

namespace brelix {

// A control's client rectangle; left and top are 0, so right and bottom are
// its width and height.
struct ClientRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// What lay under a control when its background was captured.
struct BackgroundCapture {
  QImage image;
};

// The image a control composes each frame into, with a painter on it.
struct WorkSurface {
  QImage image;
  std::unique_ptr<QPainter> graphics;
};

}  // namespace brelix
