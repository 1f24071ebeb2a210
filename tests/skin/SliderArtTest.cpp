// The slider images of the skin agree with the places the slider draws
// them at.

#include <gtest/gtest.h>

#include "skin/SkinImages.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

QRect Ink(const QImage& img) {
  QRect ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 60) ink |= QRect(x, y, 1, 1);
  return ink;
}

// A strip draws its caption at (15, 0); the strip is 43 wide, its groove
// spans columns 21..24 from row 14 down.
TEST(SliderArt, StripCaptionsAreCentredOverTheGrooveAndAboveIt) {
  test::EnsureQtApp();
  SkinImages images;
  images.LoadSkinImages();
  for (const int id : {105, 106}) {
    const QImage* img = images.Image(id);
    ASSERT_NE(img, nullptr) << id;
    const QRect ink = Ink(*img).translated(15, 0);  // in strip columns
    ASSERT_FALSE(ink.isEmpty()) << id;
    EXPECT_LT(ink.bottom(), 14) << id;
    EXPECT_LE(ink.right(), 40) << id;  // clear of the strip's border
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 23.0, 1.0) << id;
  }
}

// The output fader (0..200 %, 150 positions) has its unity mark where the
// thumb centre sits at 100 %: control row 67, image row 65 (drawn at y 2).
TEST(SliderArt, OutputFaderScaleMarksUnity) {
  test::EnsureQtApp();
  SkinImages images;
  images.LoadSkinImages();
  const QImage* img = images.Image(104);
  ASSERT_NE(img, nullptr);
  const auto bright = [&](int x, int y) { return qBlue(img->pixel(x, y)) > 0xE0; };
  int marked = 0;
  for (int x = 0; x < img->width(); ++x) marked += bright(x, 65);
  EXPECT_GE(marked, 20);
  for (const int y : {61, 64, 66, 73}) {
    int other = 0;
    for (int x = 0; x < img->width(); ++x) other += bright(x, y);
    EXPECT_LT(other, 5) << y;
  }
}

}  // namespace
}  // namespace brelix
