#include "skin/GdiDraw.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QPainter>
#include <limits>

#include "skin/SkinFont.h"
#include "tests/support/qt/FakeSkinModel.h"
#include "tests/support/qt/QtTestApp.h"
#include "tests/support/qt/TestImageSource.h"

namespace brelix {
namespace {

using test::TestImageSource;

// Test images: 101 is 6 x 4 with a colour per pixel, 102 is 8 x 8 in four
// quadrants, 103 is 6 x 6 with a colour per pixel.
class GdiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    TestImageSource source;
    source.Add(101, TestImageSource::Coordinates(6, 4));
    source.Add(102, TestImageSource::Quadrants(8, 8));
    source.Add(103, TestImageSource::Coordinates(6, 6));
    source.Add(104, TestImageSource::Coordinates(10, 6));
    images = std::make_unique<SkinImages>(source.Source(), [](const QString&) {});
    images->LoadSkinImages();
    gdi = std::make_unique<GdiDraw>(*images, model);
    canvas = QImage(20, 16, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
  }

  QRgb At(int x, int y) const { return canvas.pixel(x, y); }
  bool Blank() const {
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (qAlpha(canvas.pixel(x, y)) != 0) return false;
    return true;
  }
  // The bounding box of the drawn pixels.
  QRect Drawn() const {
    QRect r;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (qAlpha(canvas.pixel(x, y)) != 0) r |= QRect(x, y, 1, 1);
    return r;
  }

  test::FakeSkinModel model;
  std::unique_ptr<SkinImages> images;
  std::unique_ptr<GdiDraw> gdi;
  QImage canvas;
};

QRgb Coord(int x, int y) { return qRgb(10 * x + 5, 10 * y + 5, 128); }

// Turned images are filtered; a channel may move by a step or two.
bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2 && qAlpha(a) == qAlpha(b);
}

TEST_F(GdiDrawTest, DrawsWholeAtNaturalSizeWhenHIsZero) {
  QPainter p(&canvas);
  float angle = 0;
  gdi->DrawPNG("101", p, 3, 2, angle, 0, 9);  // W is ignored without H
  p.end();
  EXPECT_EQ(Drawn(), QRect(3, 2, 6, 4));
  EXPECT_EQ(At(3, 2), Coord(0, 0));
  EXPECT_EQ(At(8, 5), Coord(5, 3));
}

TEST_F(GdiDrawTest, ScalesToWByH) {
  QPainter p(&canvas);
  float angle = 0;
  gdi->DrawPNG("101", p, 1, 1, angle, 8, 12);
  p.end();
  EXPECT_EQ(Drawn(), QRect(1, 1, 12, 8));
}

TEST_F(GdiDrawTest, Angle360IsTreatedAsZeroAndResetsTheTransform) {
  QPainter p(&canvas);
  p.translate(5, 5);
  float angle = 360;
  gdi->DrawPNG("101", p, 3, 2, angle, 0, 0);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_TRUE(p.transform().isIdentity());
  p.end();
  EXPECT_EQ(Drawn(), QRect(3, 2, 6, 4));
  EXPECT_EQ(At(3, 2), Coord(0, 0));
}

TEST_F(GdiDrawTest, NinetyDegreesTurnsAboutTheCentreInsideItsRectangle) {
  QPainter p(&canvas);
  p.translate(4, 3);  // reset by the turn
  float angle = 90;
  gdi->DrawPNG("102", p, 11, 7, angle, 5, 5);  // x, y, H and W are ignored
  EXPECT_TRUE(p.transform().isIdentity());
  EXPECT_EQ(angle, 90.0f);
  p.end();
  EXPECT_EQ(Drawn(), QRect(0, 0, 8, 8));
  // Clockwise: top-left red goes to the top right, bottom-left blue to the
  // top left, and so on.
  EXPECT_EQ(At(6, 1), qRgb(255, 0, 0));
  EXPECT_EQ(At(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(At(6, 6), qRgb(0, 255, 0));
  EXPECT_EQ(At(1, 6), qRgb(255, 255, 255));
}

TEST_F(GdiDrawTest, AWideImageTurnsAboutItsOwnCentre) {
  QPainter p(&canvas);
  float angle = 90;
  gdi->DrawPNG("104", p, 9, 9, angle, 0, 0);
  p.end();
  // 10 x 6 about (5, 3): 6 wide from x 2, 10 high from y -2 (cut at the top).
  EXPECT_EQ(Drawn(), QRect(2, 0, 6, 8));
  // The image's left column ends up as the top row, read right to left.
  EXPECT_TRUE(Near(At(7, 7), Coord(9, 0)));
  EXPECT_TRUE(Near(At(2, 7), Coord(9, 5)));
  EXPECT_TRUE(Near(At(2, 0), Coord(2, 5)));
}

TEST_F(GdiDrawTest, UnknownOrMalformedIdentifierDrawsNothing) {
  QPainter p(&canvas);
  for (const char* id : {"105", "395", "500", "99", "-3", "abc", "", "1e400", "101x"}) {
    float angle = 0;
    gdi->DrawPNG(id, p, 0, 0, angle, 0, 0);
    gdi->DrawPNGLowerPart(id, p, 0);
    gdi->DrawPNGLeftPart(id, p, 20);
  }
  p.end();
  EXPECT_TRUE(Blank());
}

// The slot (identifier - 101) is what rounds, halves to even; rounding the
// identifier itself would pick the other neighbour at every half.
TEST_F(GdiDrawTest, SlotIsRoundedHalfToEven) {
  struct Case {
    const char* id;
    QRect drawn;
  };
  for (const Case c : {Case{"101.5", QRect(0, 0, 6, 4)},      // slot 0.5 -> 0: 101
                       Case{"102.5", QRect(0, 0, 6, 6)},      // slot 1.5 -> 2: 103
                       Case{"103.5", QRect(0, 0, 6, 6)},      // slot 2.5 -> 2: 103
                       Case{"101.49", QRect(0, 0, 6, 4)},     // 101
                       Case{"101.51", QRect(0, 0, 8, 8)}}) {  // 102
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    float angle = 0;
    gdi->DrawPNG(c.id, p, 0, 0, angle, 0, 0);
    p.end();
    EXPECT_EQ(Drawn(), c.drawn) << c.id;
  }
}

// Huge or non-finite places and cuts are limited before any conversion to
// an integer (-fsanitize=float-cast-overflow checks this).
TEST_F(GdiDrawTest, HugeOrNonFiniteCoordinatesDrawSafely) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float c : {inf, -inf, nan, 3e38f, -3e38f, 1e10f}) {
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    float angle = 0;
    gdi->DrawPNG("101", p, c, c, angle, 0, 0);
    gdi->DrawPNGLowerPart("103", p, c);
    gdi->DrawPNGLeftPart("101", p, c);
    gdi->DrawSkinText(p, "12", 0xFFFFFFFF, QString::number(c) + "," + QString::number(c), 2, 12);
    p.end();
  }
  // A huge negative cut draws the whole image at its own place.
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  gdi->DrawPNGLowerPart("103", p, -3e38f);
  p.end();
  EXPECT_EQ(Drawn(), QRect(0, 0, 6, 6));
  canvas.fill(Qt::transparent);
  QPainter q(&canvas);
  gdi->DrawPNGLeftPart("101", q, 3e38f);
  q.end();
  EXPECT_EQ(Drawn(), QRect(0, 0, 6, 4));
}

TEST_F(GdiDrawTest, LowerPartKeepsRowsAtTheirPlace) {
  struct Case {
    float c;
    int firstRow;  // -1: nothing drawn
  };
  // The image is 6 rows high; the row count comes from the unrounded c.
  for (const Case k :
       {Case{0, 0}, Case{2, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{6, -1}, Case{7, -1}}) {
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    gdi->DrawPNGLowerPart("103", p, k.c);
    p.end();
    if (k.firstRow < 0) {
      EXPECT_TRUE(Blank()) << k.c;
      continue;
    }
    EXPECT_EQ(Drawn(), QRect(0, k.firstRow, 6, 6 - k.firstRow)) << k.c;
    EXPECT_EQ(At(2, k.firstRow), Coord(2, k.firstRow)) << k.c;
  }
}

TEST_F(GdiDrawTest, LeftPartKeepsColumnsAtTheirPlace) {
  QPainter p(&canvas);
  gdi->DrawPNGLeftPart("101", p, 2.5f);  // rounds to 2
  p.end();
  EXPECT_EQ(Drawn(), QRect(0, 0, 2, 4));
  EXPECT_EQ(At(1, 3), Coord(1, 3));
  canvas.fill(Qt::transparent);
  QPainter q(&canvas);
  gdi->DrawPNGLeftPart("101", q, 0);
  q.end();
  EXPECT_TRUE(Blank());
}

class SkinTextTest : public GdiDrawTest {
 protected:
  QImage Text(const QString& text, const QString& pos, int n) {
    QImage img(120, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    gdi->DrawSkinText(p, text, 0xFFDDDDDD, pos, n, 12);
    return img;
  }
};

TEST_F(SkinTextTest, FieldWidthCentresSixPixelsPerCharacter) {
  // Two characters in a field of four start 6 pixels right of x.
  EXPECT_EQ(Text("12", "30,4", 4), Text("12", "36,4", 0));
  EXPECT_NE(Text("12", "30,4", 4), Text("12", "30,4", 0));
  // Five characters in a field of four start 3 pixels left of it.
  EXPECT_EQ(Text("12345", "30,4", 4), Text("12345", "27,4", 0));
  // Exactly at x without a field, and the y field moves it down.
  EXPECT_NE(Text("12", "30,4", 0), Text("12", "30,5", 0));
  EXPECT_EQ(Text("12", "30, 4", 0), Text("12", "30,4", 0));
}

TEST_F(SkinTextTest, TextIsDrawnInItsColour) {
  const QImage img = Text("88", "2,2", 0);
  int strong = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) == 0) continue;
      EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
      if (qAlpha(c) >= 200 && qRed(c) >= 0xB0) ++strong;
    }
  }
  EXPECT_GT(strong, 0);
}

TEST_F(SkinTextTest, MalformedPositionDrawsNothing) {
  const QImage blank = Text("", "0,0", 0);
  EXPECT_EQ(Text("12", "30", 0), blank);
  EXPECT_EQ(Text("12", "a,b", 0), blank);
}

TEST(SkinFont, FallsBackToAnInstalledChineseFont) {
  test::EnsureQtApp();
  const QString family = SkinFont::Family();
  ASSERT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
  EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese));
}

TEST_F(GdiDrawTest, MemGraphicsFollowsTheRectangleAndIsReplaced) {
  WorkSurface surface;
  GdiDraw::CreateMemGraphics(surface, ClientRect{0, 0, 30, 12});
  ASSERT_TRUE(surface.graphics);
  EXPECT_EQ(surface.image.size(), QSize(30, 12));
  surface.graphics->fillRect(0, 0, 30, 12, Qt::red);
  GdiDraw::CreateMemGraphics(surface, ClientRect{0, 0, 7, 5});
  EXPECT_EQ(surface.image.size(), QSize(7, 5));
  EXPECT_EQ(qAlpha(surface.image.pixel(3, 3)), 0);  // a fresh surface
  GdiDraw::CreateMemGraphics(surface, ClientRect{0, 0, 0, 5});
  EXPECT_FALSE(surface.graphics);
  GdiDraw::DeleteMemGraphics(surface);
  EXPECT_TRUE(surface.image.isNull());
}

// A text in a framed box: inside the border with a clear pixel, at 12
// pixels where that fits, smaller where it does not, every text of the box
// on one baseline, centred on the given point as far as the box allows.
TEST_F(GdiDrawTest, TextInABoxKeepsClearOfTheBorderOnOneBaseline) {
  struct Case {
    QRect box;
    double centreX;
    const char* texts[3];
  };
  const Case cases[] = {
      {QRect(2, 1, 31, 13), 17.5, {"0", "-14.0", "10100"}},  // a 13-row value box
      {QRect(2, 1, 22, 14), 13.0, {"0", "80", "5"}},         // a 14-row level box
      {QRect(2, 1, 31, 13), 0.0, {"OFF", "1.00", "-9.5"}},   // pushed to the left edge
  };
  for (const Case& c : cases) {
    int baseline = -1;
    for (const char* text : c.texts) {
      SCOPED_TRACE(text);
      canvas = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      QPainter p(&canvas);
      gdi->DrawSkinTextInBox(p, QString::fromLatin1(text), 0xFFFFFFFF, c.box, c.centreX, 12);
      p.end();
      QRect ink;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
          if (qAlpha(canvas.pixel(x, y)) > 16) ink |= QRect(x, y, 1, 1);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_TRUE(c.box.adjusted(2, 2, -2, -2).contains(ink))
          << ink.left() << ".." << ink.right() << " " << ink.top() << ".." << ink.bottom();
      if (baseline < 0) baseline = ink.bottom();
      EXPECT_EQ(ink.bottom(), baseline);
      if (c.centreX == 0.0) {
        EXPECT_EQ(ink.left(), c.box.left() + 2);
      }
    }
  }
}

}  // namespace
}  // namespace brelix
