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

// The strip draws its band-type buttons (12 x 12) at x 0, rows 60, 78 and
// 96; the strip's frame goes round them, a clear pixel away, so no button
// sits on the frame's line.
TEST(SliderArt, StripFrameLeavesRoomForTheBandTypeButtons) {
  test::EnsureQtApp();
  SkinImages images;
  images.LoadSkinImages();
  for (const int id : {113, 374}) {
    const QImage* img = images.Image(id);
    ASSERT_NE(img, nullptr) << id;
    // The buttons and the clear pixel round them: nothing of the strip.
    const QRect room(QPoint(0, 59), QPoint(12, 96 + 12));
    for (int y = room.top(); y <= room.bottom(); ++y)
      for (int x = room.left(); x <= room.right(); ++x)
        ASSERT_EQ(qAlpha(img->pixel(x, y)), 0) << id << " at " << x << "," << y;
    // The frame's line runs right of them and above and below them.
    EXPECT_GT(qAlpha(img->pixel(13, 80)), 200) << id;
    EXPECT_GT(qAlpha(img->pixel(5, 58)), 200) << id;
    EXPECT_GT(qAlpha(img->pixel(5, room.bottom() + 1)), 200) << id;
    EXPECT_GT(qAlpha(img->pixel(0, 40)), 100) << id;
    EXPECT_GT(qAlpha(img->pixel(0, 130)), 100) << id;
  }
}

}  // namespace
}  // namespace brelix
