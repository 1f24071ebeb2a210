/*
 * Allocates, releases and copies the four picture-sized layers; Create either leaves all four of
 * the asked size, with the frame black and Ready true, or none and Ready false.
 */
#include "curve/qt/CurveSurfaces.h"

#include <cstring>

namespace brelix {

CurveSurfaces::CurveSurfaces()
    : allocate_([](int w, int h) { return QImage(w, h, QImage::Format_ARGB32_Premultiplied); }) {}

bool CurveSurfaces::Create(int w, int h) {
  // Released first, so a failed Create keeps no layer of an earlier size.
  Release();
  if (w <= 0 || h <= 0) return false;
  FrameDC = allocate_(w, h);
  BackDC = allocate_(w, h);
  CurvesDC = allocate_(w, h);
  LinesDC = allocate_(w, h);
  // A null image or a wrong size from the allocator undoes every layer.
  for (const QImage* img : {&FrameDC, &BackDC, &CurvesDC, &LinesDC}) {
    if (img->isNull() || img->width() != w || img->height() != h) {
      Release();
      return false;
    }
  }
  FrameDC.fill(Qt::black);
  ready_ = true;
  return true;
}

void CurveSurfaces::Release() {
  ready_ = false;
  LinesDC = QImage();
  CurvesDC = QImage();
  BackDC = QImage();
  FrameDC = QImage();
}

void CurveSurfaces::Copy(QImage& dst, const QImage& src) {
  if (dst.size() == src.size() && dst.format() == src.format() &&
      dst.sizeInBytes() == src.sizeInBytes()) {
    // A block copy into the surface's own buffer: no new image per frame.
    std::memcpy(dst.bits(), src.constBits(), static_cast<std::size_t>(src.sizeInBytes()));
    return;
  }
  // Any size or format mismatch falls back to a fresh copy.
  dst = src.copy();
}

}  // namespace brelix
