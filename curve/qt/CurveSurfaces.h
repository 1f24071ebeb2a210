#pragma once

#include <QImage>
#include <functional>

namespace brelix {

// The layers the curve is composed on, all of the picture's size: BackDC
// the background with grid and labels (changes with the size), CurvesDC
// that plus the curves of the bands not selected (changes with the list and
// the selection), LinesDC that plus the selected band's and the total's
// curves and fills (changes with any value), FrameDC the frame shown: that
// plus the markers, which blink.
class CurveSurfaces {
 public:
  // Makes an image of w x h; a null image when it cannot be had.
  using Allocator = std::function<QImage(int w, int h)>;

  CurveSurfaces();

  void SetAllocator(Allocator allocate) { allocate_ = std::move(allocate); }

  // Releases the surfaces, then makes all of w x h. False, with no
  // surface left, when the size is empty or any image cannot be allocated.
  bool Create(int w, int h);
  void Release();
  bool Ready() const { return ready_; }

  // dst := src, both surfaces of the same size.
  static void Copy(QImage& dst, const QImage& src);

  QImage BackDC;
  QImage CurvesDC;
  QImage LinesDC;
  QImage FrameDC;

 private:
  Allocator allocate_;
  bool ready_ = false;
};

}  // namespace brelix
