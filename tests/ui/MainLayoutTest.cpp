/*
 * Checks MainLayout's window geometry: Arrange fixes the curve, bottom bar and title width for a
 * 1200 by 800 inner area, and control rows are placed by RowRect against that bar's width.
 * StartHeight chooses the opening height from the screen height, and EdgeAt tells resize edges
 * from moving across a parameterized suite.
 */
#include "ui/MainLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brelix {
namespace {

TEST(MainLayoutTest, InnerAreaOf1200By800PlacesCurveAndBottomBar) {
  const MainLayout::Frame f = MainLayout::Arrange(1200, 800);
  EXPECT_EQ(f.curve.left, 8);
  EXPECT_EQ(f.curve.top, 324);
  EXPECT_EQ(f.curve.width, 1185);
  EXPECT_EQ(f.curve.height, 445);
  EXPECT_EQ(f.bottomBar.top, 769);
  EXPECT_EQ(f.bottomBar.width, 1185);
  EXPECT_EQ(f.titleWidth, 1187);

  const ControlRow* copy = FindRow(CtlArray::cmdModeCopy, 0);
  const ControlRow* autoOn = FindRow(CtlArray::cmdBassAutoControl2, 1);
  ASSERT_TRUE(copy && autoOn);
  EXPECT_EQ(RowRect(*copy, f.bottomBar.width).left, 960);
  EXPECT_EQ(RowRect(*autoOn, f.bottomBar.width).left, 1145);
}

TEST(MainLayoutTest, StartHeightIsHalfWayToTheScreenHeight) {
  // The start height lies half way from the 520 minimum to the screen: (520 + 1080) / 2 = 800, and
  // a 520 screen stays at 520.
  EXPECT_EQ(MainLayout::StartHeight(1080), 800);
  EXPECT_EQ(MainLayout::StartHeight(520), 520);
  // A screen smaller than the minimum still gets the minimum.
  EXPECT_EQ(MainLayout::StartHeight(480), 520);
}

struct EdgeCase {
  const char* name;
  int dx;  // pointer relative to the right edge
  int dy;  // pointer relative to the bottom edge
  MainLayout::Edge expected;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, BandFiveToTenPixelsInsideResizes) {
  const PixelRect outer{100, 50, 1000, 700};
  const EdgeCase& c = GetParam();
  EXPECT_EQ(MainLayout::EdgeAt(outer, outer.right() + c.dx, outer.bottom() + c.dy), c.expected);
}

// The right band runs from 9 to 5 pixels inside the edge, so -4 and -10 move; -7 on both axes lies
// in both bands and gives the corner.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(EdgeCase{"RightMinus5", -5, -300, MainLayout::Edge::Right},
                      EdgeCase{"RightMinus4", -4, -300, MainLayout::Edge::Move},
                      EdgeCase{"RightMinus10", -10, -300, MainLayout::Edge::Move},
                      EdgeCase{"RightMinus9", -9, -300, MainLayout::Edge::Right},
                      EdgeCase{"BottomMinus5", -300, -5, MainLayout::Edge::Down},
                      EdgeCase{"BottomMinus10", -300, -10, MainLayout::Edge::Move},
                      EdgeCase{"Corner", -7, -7, MainLayout::Edge::RightDown},
                      EdgeCase{"Inside", -300, -300, MainLayout::Edge::Move}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelix
