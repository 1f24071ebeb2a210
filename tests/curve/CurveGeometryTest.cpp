#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "curve/CurveGeometry.h"

namespace brelix {
namespace {

TEST(CurveGeometry, TableFor700By300) {
  CurveGeometry g;
  ASSERT_TRUE(g.SetSize(700, 300));
  EXPECT_EQ(g.WaveW, 700);
  EXPECT_EQ(g.WaveH, 300);
  EXPECT_EQ(g.WaveColumns, 655);
  EXPECT_EQ(g.WaveRightX, 695);
  EXPECT_EQ(g.WaveBottomY, 292);
  EXPECT_EQ(g.WaveZeroDbY, 115);  // 114.93 rounded
  EXPECT_NEAR(g.WaveScale, 195.9656f, 1e-4f);
  EXPECT_NEAR(g.FreqToX(20), 98.99f, 5e-3f);
  EXPECT_NEAR(g.FreqToX(22000), 695.0f, 1e-3f);
  EXPECT_NEAR(g.GainCodeToY(410), 10.07f, 5e-3f);
  EXPECT_EQ(g.GainCodeToY(411), 10.0f);
  EXPECT_EQ(g.GainCodeToY(-21), 292.0f);
  EXPECT_EQ(g.GainCodeToY(250), 115.0f);
  EXPECT_EQ(g.YToGainCode(115), 250);
  EXPECT_EQ(g.YToGainCode(5), 410);
  EXPECT_EQ(g.YToGainCode(300), -20);
}

TEST(CurveGeometry, SameSizeChangesNothing) {
  CurveGeometry g;
  ASSERT_TRUE(g.SetSize(700, 300));
  EXPECT_FALSE(g.SetSize(700, 300));
  EXPECT_TRUE(g.SetSize(701, 300));
  EXPECT_EQ(g.WaveColumns, 656);
}

TEST(CurveGeometry, AxisEndsAndRoundTripsForEverySize) {
  const int sizes[][2] = {{46, 19},    {300, 120},   {700, 300},  {1000, 400},
                          {1895, 700}, {3815, 2100}, {8000, 5000}};
  for (const auto& s : sizes) {
    CurveGeometry g;
    g.SetSize(s[0], s[1]);
    EXPECT_EQ(g.WaveColumns, s[0] - 45);
    EXPECT_FLOAT_EQ(g.FreqToX(10), 40.0f);
    EXPECT_FLOAT_EQ(g.XToFreq(40), 10.0f);
    EXPECT_NEAR(g.XToFreq(g.WaveRightX), 22000.0f, 22000.0f * 1e-5f) << s[0];
    for (double f : {10.0, 19.7, 100.0, 1000.0, 12345.0, 22000.0})
      EXPECT_NEAR(g.XToFreq(g.FreqToX(f)), f, f * 2e-5) << s[0];
    // Every gain code the controls allow survives pixel and back exactly
    // where a pixel holds less than 0.1 dB.
    if (g.WaveBottomY - 10 >= 430)
      for (int code = 10; code <= 370; ++code) {
        // YToGainCode is the inverse of the unclamped DbToY.
        EXPECT_EQ(g.YToGainCode(g.GainCodeToY(code)), code) << s[0] << "x" << s[1];
      }
    const float zeroDb = static_cast<float>(g.WaveZeroDbY);
    EXPECT_EQ(g.YToGainCode(zeroDb), 250);
    EXPECT_EQ(g.DbToY(0.0f), zeroDb);
    EXPECT_NEAR(g.DbToY(16.0f), 10.0f, 0.5f);
    EXPECT_NEAR(g.DbToY(-27.0f), static_cast<float>(g.WaveBottomY), 0.5f);
  }
}

// The zero row of a tall picture: the product overflowed 16 bits before.
TEST(CurveGeometry, TallPictureZeroRow) {
  CurveGeometry g;
  g.SetSize(4000, 3000);
  EXPECT_EQ(g.WaveBottomY, 2992);
  EXPECT_EQ(g.WaveZeroDbY, 1120);  // 2982 * 16 / 43 + 10 = 1119.58
}

// Qt may hand out tiny sizes before the window is shown.
TEST(CurveGeometry, TooSmallPictureHasNoColumns) {
  const int sizes[][2] = {{0, 0}, {10, 10}, {44, 300}, {45, 300}, {700, 18}, {700, 5}, {-3, -3}};
  for (const auto& s : sizes) {
    CurveGeometry g;
    g.SetSize(s[0], s[1]);
    EXPECT_EQ(g.WaveColumns, 0) << s[0] << "x" << s[1];
  }
  CurveGeometry flat;
  flat.SetSize(700, 18);  // no gain axis: no division by zero
  EXPECT_EQ(flat.YToGainCode(9), 410);
  EXPECT_EQ(flat.YToGainCode(10), 250);
  EXPECT_EQ(flat.YToGainCode(NAN), 410);
}

// Sizes found by fuzzing: the zero row and the right end were computed in
// 32 bits, and the rows followed any width.
TEST(CurveGeometry, ExtremeSizesAreBoundedAndStayOnTheAxis) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t sizes[][2] = {{kMax, kMax}, {16'000'000, 300}, {700, 200'000'000},
                                   {kMin, kMin}, {kMax, 300},       {300, kMin}};
  for (const auto& s : sizes) {
    CurveGeometry g;
    g.SetSize(s[0], s[1]);
    EXPECT_LE(g.WaveW, CurveGeometry::kMaxPictureW) << s[0] << "x" << s[1];
    EXPECT_LE(g.WaveH, CurveGeometry::kMaxPictureH) << s[0] << "x" << s[1];
    EXPECT_GE(g.WaveColumns, 0);
    EXPECT_LE(g.WaveColumns, CurveGeometry::kMaxPictureW - 45);
    if (g.WaveColumns > 0) {
      EXPECT_GT(g.WaveZeroDbY, CurveGeometry::kTopY);
      EXPECT_LT(g.WaveZeroDbY, g.WaveBottomY);
      EXPECT_TRUE(std::isfinite(g.WaveScale) && g.WaveScale > 0);
      EXPECT_NEAR(g.XToFreq(g.WaveRightX), 22000.0f, 22000.0f * 1e-5f);
    }
  }
  // A size beyond the bound is the bound: the same picture again.
  CurveGeometry g;
  ASSERT_TRUE(g.SetSize(kMax, 300));
  EXPECT_EQ(g.WaveW, CurveGeometry::kMaxPictureW);
  EXPECT_FALSE(g.SetSize(CurveGeometry::kMaxPictureW + 1, 300));
}

// The picture is bounded by what the largest screens show, 8192 x 4096:
// at the bound it is drawn at its size, past it at the bound's.
TEST(CurveGeometry, PictureAtAndPastTheScreenBound) {
  const struct {
    std::int32_t w, h, wantW, wantH;
  } cases[] = {{8192, 4096, 8192, 4096},
               {8191, 4095, 8191, 4095},
               {8193, 300, 8192, 300},
               {16384, 8192, 8192, 4096},
               {1000, 4097, 1000, 4096}};
  for (const auto& c : cases) {
    CurveGeometry g;
    ASSERT_TRUE(g.SetSize(c.w, c.h));
    EXPECT_EQ(g.WaveW, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(g.WaveH, c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(g.WaveColumns, c.wantW - 45) << c.w << "x" << c.h;
    EXPECT_EQ(g.WaveBottomY, c.wantH - 8) << c.w << "x" << c.h;
  }
  CurveGeometry g;
  ASSERT_TRUE(g.SetSize(8192, 4096));
  EXPECT_FALSE(g.SetSize(8193, 4097));
  EXPECT_FALSE(g.SetSize(16384, 8192));
  EXPECT_TRUE(g.SetSize(8191, 4096));
}

}  // namespace
}  // namespace brelix
