/*
 * Tests DrawWaves against a fake window that logs each timer switch and records what the rows held
 * when the other bands' curves were drawn. A full DrawPageWave is expected to switch all three
 * timers off, compute every band's row and the total, then draw, and switch NoOper and DrawWave
 * back on. With its second argument true, the timers stay off. Further cases cover the sine cache
 * following the picture width, a picture too small for any column, and editing one band's row
 * before summing again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curve/DrawWaves.h"
#include "model/GlobalValue.h"

namespace brelix {
namespace {

// Timers and drawing of the window; records the order of calls and what
// the rows held when the other bands were drawn.
class FakeWindow : public CurveTimers, public CurveDrawing {
 public:
  // The fake holds a reference so that it reads the rows at draw time; the fixture declares dw
  // before win, so dw outlives it.
  explicit FakeWindow(const DrawWaves& dw) : dw_(dw) {}
  void SetTimerEnabled(CurveTimer t, bool on) override {
    static const char* names[] = {"NoOper", "Gradient", "DrawWave"};
    // The names are indexed by the enum's value, so their order must follow CurveTimer; switching
    // Gradient off logs "-Gradient".
    log.push_back(std::string(on ? "+" : "-") + names[static_cast<int>(t)]);
  }
  void DrawOtherBandCurves() override {
    log.push_back("draw");
    selAtDraw = dw_.Bands.SelBand;
    // Read only when there are columns: a tiny picture has none.
    if (dw_.Rows.Columns() > 0) firstRowAtDraw = dw_.Rows.BandResp(0, 0);
  }
  std::vector<std::string> log;
  int selAtDraw = -1;
  float firstRowAtDraw = 0;

 private:
  const DrawWaves& dw_;
};

class DrawWavesTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (gv, dw, win, sliders), not in the order of this list.
  // Attach runs in the body, once every member exists.
  DrawWavesTest() : dw(gv), win(dw) {
    gv.InitParamTable();
    dw.Attach(sliders, win, win);
  }
  GlobalValue gv;
  DrawWaves dw;
  FakeWindow win;
  NullCurveSliders sliders;
};

TEST_F(DrawWavesTest, FullRefreshSequence) {
  dw.SetPictureSize(1000, 400);
  dw.Bands.SelBand = 4;
  dw.GradientRising = true;
  dw.GradientLevel = 1;
  // The expectations below show a full refresh resets the selection to band 0, stops the rising
  // gradient and leaves its level at 5.
  dw.DrawPageWave({0, 0}, false);
  const std::vector<std::string> expected = {"-NoOper", "-Gradient", "-DrawWave",
                                             "draw",    "+NoOper",   "+DrawWave"};
  EXPECT_EQ(win.log, expected);
  EXPECT_EQ(win.selAtDraw, 0);
  EXPECT_NE(win.firstRowAtDraw, 0.0f);  // rows computed before the drawing
  EXPECT_EQ(dw.Bands.SelBand, 0);
  EXPECT_FALSE(dw.GradientRising);
  EXPECT_EQ(dw.GradientLevel, 5);
  // Page 0 lists 16 bands; page 1, in the tiny-picture test, lists 17.
  EXPECT_EQ(dw.Bands.sInfo.Count, 16);
  // The sum is built from every listed row.
  for (int col = 0; col < dw.Rows.Columns(); col += 97) {
    float sum = 0;
    for (int b = 0; b < 16; ++b) sum += dw.Rows.BandResp(b, col);
    EXPECT_EQ(dw.Rows.TotalResp(col), sum);
  }
}

TEST_F(DrawWavesTest, ResizeDragKeepsTimersOff) {
  dw.SetPictureSize(1000, 400);
  // Passing true keeps the timers off, so the log has no "+" entries after the drawing.
  dw.DrawPageWave({7, 0}, true);
  const std::vector<std::string> expected = {"-NoOper", "-Gradient", "-DrawWave", "draw"};
  EXPECT_EQ(win.log, expected);
}

TEST_F(DrawWavesTest, SineCacheFollowsTheWidth) {
  dw.SetPictureSize(1000, 400);
  EXPECT_FALSE(dw.Rows.SineValue_Calced);
  dw.DrawPageWave({4, 0}, false);
  EXPECT_TRUE(dw.Rows.SineValue_Calced);
  EXPECT_FALSE(dw.SetPictureSize(1000, 400));
  EXPECT_TRUE(dw.Rows.SineValue_Calced);
  ASSERT_TRUE(dw.SetPictureSize(500, 400));
  EXPECT_FALSE(dw.Rows.SineValue_Calced);
  dw.DrawPageWave({4, 0}, false);
  // A 500-pixel width leaves 455 columns. Column c lies at x = c + 40, so the last column, 454, is
  // at x = 494.
  ASSERT_EQ(dw.Rows.Columns(), 455);
  const float f = dw.Geometry.XToFreq(454 + 40);
  // The cache holds sin² of the column's frequency times this factor, computed in double and
  // rounded to float. Phi2 is its square, so exact equality requires the same formula.
  const double s = std::sin(f * 6.54498E-05);
  EXPECT_EQ(dw.Rows.PhiTable(454), static_cast<float>(s * s));
  EXPECT_EQ(dw.Rows.Phi2Table(454), static_cast<float>(s * s * s * s));
}

TEST_F(DrawWavesTest, TinyPictureDrawsNothingAndDoesNotFail) {
  dw.SetPictureSize(20, 10);
  dw.DrawPageWave({1, 0}, false);
  EXPECT_EQ(dw.Rows.Columns(), 0);
  EXPECT_EQ(dw.Bands.sInfo.Count, 17);
  EXPECT_TRUE(dw.Rows.Total().empty());
}

TEST_F(DrawWavesTest, OneBandEditThenSum) {
  dw.SetPictureSize(1000, 400);
  dw.DrawPageWave({1, 0}, false);
  BandInfo& b = dw.Bands.sInfo.Bands[3];  // EQ4, 100 Hz
  // The column of 100 Hz is its x less the 40-pixel left offset, rounded.
  const int col = static_cast<int>(std::nearbyint(dw.Geometry.FreqToX(100) - 40));
  const float before = dw.Rows.TotalResp(col);
  // Gain code 370 reads as (370 - 250) / 10 = +12 dB. The expected rise of 12 at the centre means
  // the old row added about 0 dB there.
  b.Value = 370;
  dw.CalcBandResponse(b, {1, 0});
  dw.SumBandResponses();
  EXPECT_NEAR(dw.Rows.TotalResp(col) - before, 12.0f, 0.05f);
  float sum = 0;
  // All 17 rows of page 1 are summed in order, matching the total exactly.
  for (int i = 0; i < 17; ++i) sum += dw.Rows.BandResp(i, col);
  EXPECT_EQ(dw.Rows.TotalResp(col), sum);
}

}  // namespace
}  // namespace brelix
