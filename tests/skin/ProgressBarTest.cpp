#include "skin/C_ProgressBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <algorithm>
#include <ostream>
#include <string>

#include "tests/skin/ProgressBarInk.h"
#include "tests/support/qt/QtTestApp.h"

namespace brelix {
namespace {

constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kGrey = 0xFFC0C0C0;

// A 200 x 40 bar; row 36 lies below the text.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    bar.resize(200, 40);
  }
  QRgb At(int x, int y = kRow) const { return bar.Canvas().pixel(x, y); }
  QRgb Background() const { return C_ProgressBar::kBackground.rgb(); }

  test::QtApp app;
  static constexpr int kRow = 36;
  C_ProgressBar bar;
};

TEST_F(ProgressBarTest, FreshBarShowsFrameGreyInsideAndWaitingText) {
  bar.show();
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.ShowContent(), 0);
  EXPECT_EQ(bar.Text(), "Please waiting...");
  for (QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 39), QPoint(199, 39), QPoint(0, 20),
                   QPoint(199, 20), QPoint(100, 0), QPoint(100, 39)}) {
    EXPECT_EQ(bar.Canvas().pixel(p), kYellow) << p.x() << "," << p.y();
  }
  EXPECT_EQ(At(1), Background());
  EXPECT_EQ(At(2), kGrey);
  EXPECT_EQ(At(197), kGrey);
  EXPECT_EQ(At(198), Background());
}

TEST_F(ProgressBarTest, PartialBarHasGradientThenGrey) {
  bar.SetValue(33);  // fill 66 on 200 pixels
  EXPECT_EQ(At(1), qRgb(255, 0, 0));
  // Column 63 is step 62 of 197: red 255 - 62 * 255 / 197 = 174.7, blue 80.3.
  EXPECT_EQ(At(63), qRgb(175, 0, 80));
  EXPECT_EQ(At(64), kGrey);  // its gradient line is painted over
  EXPECT_EQ(At(197), kGrey);
  EXPECT_EQ(At(198), Background());
  // Gradient lines run from row 1 down to the row above the frame.
  EXPECT_EQ(bar.Canvas().pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(bar.Canvas().pixel(1, 38), qRgb(255, 0, 0));
  EXPECT_EQ(bar.Canvas().pixel(1, 39), kYellow);
  bar.SetShowContent(1);
  EXPECT_EQ(bar.Text(), "Saving, -- 33%");
}

TEST_F(ProgressBarTest, ValueAboveMaxReadsMaxAndDrawsAFullGradient) {
  bar.SetShowContent(1);
  bar.SetValue(150);
  EXPECT_EQ(bar.Value(), 100);
  EXPECT_EQ(At(1), qRgb(255, 0, 0));
  EXPECT_EQ(At(198), qRgb(0, 0, 255));
  EXPECT_EQ(bar.Text(), "Saving, -- 100%");
}

TEST_F(ProgressBarTest, WritingShowContentDoesNotRedraw) {
  bar.SetValue(50);
  const QImage before = bar.Canvas();
  bar.SetShowContent(1);
  EXPECT_EQ(bar.Canvas(), before);
  bar.SetValue(50);
  EXPECT_NE(bar.Canvas(), before);  // the counting text replaces the waiting text
}

TEST_F(ProgressBarTest, LoweredMaxKeepsTheInsideButRedrawsFrameAndText) {
  bar.SetValue(80);  // gradient up to column 157, grey from 158
  const QRgb inside = At(180);
  ASSERT_EQ(inside, kGrey);
  QImage scribbled = bar.Canvas();
  const_cast<QImage&>(bar.Canvas()).setPixel(0, 20, 0xFF000000);
  bar.SetMaxValue(50);
  EXPECT_EQ(bar.Value(), 80);
  EXPECT_EQ(At(180), inside);  // a redraw of the inside would put gradient here
  EXPECT_EQ(At(60), scribbled.pixel(60, kRow));
  EXPECT_EQ(bar.Canvas().pixel(0, 20), kYellow);
  bar.SetShowContent(1);
  EXPECT_EQ(bar.Text(), "Saving, -- 160%");
}

TEST_F(ProgressBarTest, MaxValueIsAtLeastOneAndPercentUses32Bits) {
  bar.SetShowContent(1);
  bar.SetMaxValue(0);
  bar.SetValue(1);
  EXPECT_EQ(bar.Text(), "Saving, -- 100%");
  EXPECT_EQ(At(198), qRgb(0, 0, 255));
  bar.SetMaxValue(-4);
  EXPECT_EQ(bar.Text(), "Saving, -- 100%");
  bar.SetMaxValue(32767);
  bar.SetValue(32767);
  EXPECT_EQ(bar.Text(), "Saving, -- 100%");
  bar.SetValue(20000);
  EXPECT_EQ(bar.Text(), "Saving, -- 61%");
}

TEST_F(ProgressBarTest, CountingStepsStopAtMax) {
  bar.SetShowContent(1);
  for (int tick = 0; tick < 120; ++tick) bar.SetValue(static_cast<std::int16_t>(bar.Value() + 1));
  EXPECT_EQ(bar.Value(), 100);
}

// The bar at the sizes the windows give it (main window 300 x 21, save-on-
// exit dialog 325 x 25), empty and full, with either text.
struct TextCase {
  const char* name;
  int w, h;
  std::int16_t value;
  std::uint8_t showContent;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ProgressBarTextTest : public ::testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    const TextCase& c = GetParam();
    bar.resize(c.w, c.h);
    bar.SetShowContent(c.showContent);
    bar.SetValue(c.value);
  }
  // What the inside shows at a column without text.
  QRgb Fill(int x) const {
    const QImage& img = bar.Canvas();
    return img.pixel(x, img.height() - 2);
  }

  test::QtApp app;
  C_ProgressBar bar;
};

TEST_P(ProgressBarTextTest, TextKeepsItsDescendersInsideTheFrameAndReads) {
  const QImage& img = bar.Canvas();
  const int W = img.width(), H = img.height();
  for (int x = 0; x < W; ++x) {
    ASSERT_EQ(img.pixel(x, 0), kYellow) << "top frame at " << x;
    ASSERT_EQ(img.pixel(x, H - 1), kYellow) << "bottom frame at " << x;
  }
  const QRect ink = test::ProgressTextInk(img);
  int strongest = 0;  // how far the clearest text pixel stands from its fill
  for (int y = 1; y < H - 1; ++y) {
    for (int x = 1; x < W - 1; ++x) {
      const QRgb a = img.pixel(x, y), f = Fill(x);
      strongest = std::max({strongest, std::abs(qRed(a) - qRed(f)), std::abs(qGreen(a) - qGreen(f)),
                            std::abs(qBlue(a) - qBlue(f))});
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  // A clear row between the text and the frame, above and below.
  EXPECT_GE(ink.top(), 2);
  EXPECT_LE(ink.bottom(), H - 3);
  // The first letter stands on the baseline; "g" and "," reach below it.
  int firstColumnBottom = 0;
  for (int y = 1; y < H - 1; ++y) {
    const QRgb a = img.pixel(ink.left(), y);
    if (std::abs(qGray(a) - qGray(Fill(ink.left()))) > 24) firstColumnBottom = y;
  }
  EXPECT_GE(ink.bottom() - firstColumnBottom, 3) << "descenders";
  EXPECT_GE(ink.height(), 14) << "text too small to read";
  // Dark letters on the light grey, light letters on the gradient.
  EXPECT_GE(strongest, 150);
  img.save(QDir(QCoreApplication::applicationDirPath())
               .filePath(QStringLiteral("progress_%1.png").arg(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ProgressBarTextTest,
                         ::testing::Values(TextCase{"MainWindowWaiting", 300, 21, 0, 0},
                                           TextCase{"MainWindowFull", 300, 21, 100, 1},
                                           TextCase{"MainWindowHalf", 300, 21, 50, 1},
                                           TextCase{"ExitSaveWaiting", 325, 25, 0, 0},
                                           TextCase{"ExitSaveFull", 325, 25, 100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressBarTest, ANarrowBarDrawsWithoutFault) {
  bar.resize(3, 10);
  bar.SetValue(50);
  EXPECT_EQ(bar.Canvas().pixel(0, 0), kYellow);
}

}  // namespace
}  // namespace brelix
