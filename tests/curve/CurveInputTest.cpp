// Pointer, key, wheel and timer input of the curve on virtual time.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/curve/CurveRig.h"

namespace brelix {
namespace {

using test::CurveRig;

// A right press on a marker enters DragQMode. Each rightward move of 3 pixels counts, and every
// second one steps Q by one index.
TEST(CurveInput, RightDragStepsQOnEverySecondMoveOfThreePixels) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  const int b = 6;
  ASSERT_EQ(r.Band(b).QType, kShapePeaking);
  const std::int32_t q0 = r.Band(b).Q;
  const float x0 = r.MarkerX(b);
  in.MouseDown(CurveInput::kRightButton, x0, r.MarkerY(b));
  ASSERT_TRUE(r.curve.Editor.DragQMode);
  std::vector<std::int32_t> qs;
  for (int i = 1; i <= 6; ++i) {
    in.MouseMove(x0 + 3.0f * static_cast<float>(i), r.MarkerY(b) + 50);
    qs.push_back(r.Band(b).Q);
  }
  // Moves to +3, +6, ..., +18: Q rises at +6, +12 and +18.
  EXPECT_EQ(qs, (std::vector<std::int32_t>{q0, q0 + 1, q0 + 1, q0 + 2, q0 + 2, q0 + 3}));
  // A jump of 40 pixels left steps one index down; the gain never moved.
  in.MouseMove(x0 - 22, r.MarkerY(b) + 50);
  EXPECT_EQ(r.Band(b).Q, q0 + 2);
  EXPECT_EQ(r.Band(b).Value, 250);
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(b).Addr).Q, q0 + 2);
  in.MouseUp();
  EXPECT_FALSE(r.curve.Editor.DragQMode);
}

// A held arrow key makes its first step after 250 ms and then one every 50 ms: after 100 more ms,
// two more steps give f0 + 4.
TEST(CurveInput, LongPressStepsAt250msThenEvery50ms) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  r.curve.Editor.SelectBand(5);
  const std::int32_t f0 = r.Band(5).Freq;
  in.KeyDown(CurveInput::kKeyRight, 0);
  in.KeyDown(CurveInput::kKeyRight, 0);  // auto-repeat changes nothing
  r.link->pump.RunFor(249);
  EXPECT_EQ(r.Band(5).Freq, f0);
  r.link->pump.RunFor(1);
  EXPECT_EQ(r.Band(5).Freq, f0 + 1);
  r.link->pump.RunFor(49);
  EXPECT_EQ(r.Band(5).Freq, f0 + 1);
  r.link->pump.RunFor(1);
  EXPECT_EQ(r.Band(5).Freq, f0 + 2);
  r.link->pump.RunFor(100);
  EXPECT_EQ(r.Band(5).Freq, f0 + 4);
  in.KeyUp(CurveInput::kKeyRight);
  r.link->pump.RunFor(200);
  EXPECT_EQ(r.Band(5).Freq, f0 + 4);
  // The step target stays band 5; a long press does not move the selection.
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 5);  // a long press selects nothing
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(5).Addr).Freq, f0 + 4);
  ASSERT_FALSE(r.Writes().empty());
  // The last frame sent carries the final frequency index, f0 + 4.
  EXPECT_EQ(CurveRig::FreqOf(r.Writes().back()), f0 + 4);
  EXPECT_EQ(r.undo.onces, 0);  // long-press steps take no undo point
}

// A press shorter than 250 ms moves the selection instead of stepping. Left from band 0 wraps to
// band 16, the last of 17.
TEST(CurveInput, ShortPressesSelectTheNeighbours) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  in.KeyDown(CurveInput::kKeyLeft, 0);
  r.link->pump.RunFor(200);
  in.KeyUp(CurveInput::kKeyLeft);
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 16);  // wraps to the last band
  const std::int32_t f16 = r.Band(16).Freq;
  // Right from band 16 wraps to band 0, which is bypassed and passed over.
  r.Band(0).Bypass = kTrue;
  in.KeyDown(CurveInput::kKeyRight, 0);
  in.KeyUp(CurveInput::kKeyRight);
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 1);  // the bypassed band is passed over
  EXPECT_EQ(r.Band(16).Freq, f16);
  // Only band 1 is left unbypassed, so Right from band 1 comes round to band 1 again.
  for (int b = 0; b < r.Count(); ++b) r.Band(b).Bypass = kTrue;
  r.Band(1).Bypass = kFalse;
  in.KeyDown(CurveInput::kKeyRight, 0);
  in.KeyUp(CurveInput::kKeyRight);
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 1);
}

// What ends a long press: a rebuild of the list, focus loss, and the
// refusals of a key press checked on every tick.
struct EndCase {
  // Label used by PrintTo and by the instance name.
  const char* name;
  // The action that should end the long press.
  void (*end)(CurveRig&);
};

// Listed by name, not as the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LongPressEnds : public ::testing::TestWithParam<EndCase> {};

// After 300 ms of holding Left on band 4 the frequency is below its default. The end action runs,
// 20 ms lets any pending send go out, and the next 500 ms must bring no step, no write, and a
// stopped timer.
TEST_P(LongPressEnds, NoStepAndNoSendAfterwards) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  r.curve.Editor.SelectBand(4);
  in.KeyDown(CurveInput::kKeyLeft, 0);
  r.link->pump.RunFor(300);
  const std::int32_t addr = r.Band(4).Addr;
  const std::int32_t f = r.gv().ParamTable.At(0, addr).Freq;
  ASSERT_LT(f, r.gv().ParamTable.At(kSlotDefault, addr).Freq);
  GetParam().end(r);
  r.link->pump.RunFor(20);
  const std::size_t sends = r.Writes().size();
  r.link->pump.RunFor(500);
  EXPECT_EQ(r.gv().ParamTable.At(0, addr).Freq, f);
  EXPECT_EQ(r.Writes().size(), sends);
  EXPECT_FALSE(in.ArrowKeyHeld());
  EXPECT_FALSE(r.link->scheduler.Enabled(in.tmrLongPress));
}

// The name lambda makes each instance's suffix its EndCase name, such as "Rebuild".
INSTANTIATE_TEST_SUITE_P(
    Curve, LongPressEnds,
    ::testing::Values(EndCase{"Rebuild", [](CurveRig& r) { r.curve.DrawPageWave(false); }},
                      EndCase{"FocusLost", [](CurveRig& r) { r.curve.Input.FocusLost(); }},
                      EndCase{"BandBypassed", [](CurveRig& r) { r.Band(4).Bypass = kTrue; }},
                      EndCase{"PageLocked",
                              [](CurveRig& r) { r.curve.Waves.Bands.PageLocked = kTrue; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A wheel notch acts 10 ms later. Axis 0 steps the gain and axis 1 steps Q; false raises a value
// and true lowers it.
TEST(CurveInput, WheelNotchesAreKeySteps) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  r.curve.Editor.SelectBand(3);
  const std::int32_t q = r.Band(3).Q;
  in.WheelNotch(false, 0);
  r.link->pump.RunFor(9);
  EXPECT_EQ(r.Band(3).Value, 250);
  r.link->pump.RunFor(1);
  EXPECT_EQ(r.Band(3).Value, 251);
  // Several notches before the timer: one step, the last direction.
  in.WheelNotch(false, 0);
  in.WheelNotch(true, 0);
  in.WheelNotch(true, 0);
  r.link->pump.RunFor(30);
  EXPECT_EQ(r.Band(3).Value, 250);
  in.WheelNotch(false, 1);
  r.link->pump.RunFor(30);
  EXPECT_EQ(r.Band(3).Q, q + 1);
  in.WheelNotch(true, 1);
  in.WheelNotch(true, 1);
  r.link->pump.RunFor(30);
  EXPECT_EQ(r.Band(3).Q, q);
  // Four applied steps, 251, 250, q + 1 and q, take one undo point each.
  EXPECT_EQ(r.undo.onces, 4);
}

// On the sub page, band 5 is a high-pass filter. The 2000 ms wait lets any earlier fade finish.
TEST(CurveInput, UpOnAHighPassChangesNothingButSendsItsFrequencyAgain) {
  CurveRig r(kBlockSub);
  CurveInput& in = r.curve.Input;
  ASSERT_EQ(r.Band(5).Kind, kKindHighPass);
  r.curve.Editor.SelectBand(5);
  r.link->pump.RunFor(2000);
  const BandInfo before = r.Band(5);
  const std::size_t sends = r.Writes().size();
  in.KeyDown(CurveInput::kKeyUp, 0);
  EXPECT_EQ(r.curve.Waves.GradientLevel, 5);  // the fade starts again
  r.link->pump.RunFor(20);
  EXPECT_EQ(r.Band(5), before);
  ASSERT_EQ(r.Writes().size(), sends + 1);
  // The one extra frame goes to the filter's frequency address, Addr + 1.
  EXPECT_EQ(r.Writes().back().address, before.Addr + 1);
}

// 30 steps down and 5 up leave 250 - 25 = 225, sent in a single frame at the next tick.
TEST(CurveInput, ManyKeyStepsBetweenTicksSendTheFinalValueOnce) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  r.curve.Editor.SelectBand(10);
  r.link->pump.RunFor(20);
  const std::size_t sends = r.Writes().size();
  for (int i = 0; i < 30; ++i) in.KeyDown(CurveInput::kKeyDown, 0);
  for (int i = 0; i < 5; ++i) in.KeyDown(CurveInput::kKeyUp, 0);
  r.link->pump.RunFor(20);
  ASSERT_EQ(r.Writes().size(), sends + 1);
  EXPECT_EQ(CurveRig::GainOf(r.Writes().back()), 225);
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(10).Addr).Gain, 225);
}

// While the BusyScope holds the console busy, every pointer, key, wheel and timer input is
// ignored: no selection, no edit and no write.
TEST(CurveInput, NothingEditsWhileTheConsoleIsBusy) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  const BandInfoList before = r.curve.Waves.Bands.sInfo;
  {
    BusyScope busy(r.busy);
    in.MouseDown(CurveInput::kLeftButton, r.MarkerX(2), r.MarkerY(2));
    in.MouseMove(r.MarkerX(2), 40);
    in.KeyDown(CurveInput::kKeyUp, 0);
    in.WheelNotch(false, 0);
    in.KeyDown(CurveInput::kKeyRight, 0);
    r.link->pump.RunFor(400);
    in.KeyUp(CurveInput::kKeyRight);
  }
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 0);
  for (int b = 0; b < r.Count(); ++b) EXPECT_EQ(r.Band(b), before.Bands[b]);
  EXPECT_TRUE(r.Writes().empty());
}

// Idle for 700 ms after a drag, then the fade: the selected fill fades out
// in five steps, one step without fill, the total's fill fades in.
TEST(CurveInput, FadeAfterIdle) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(2), r.MarkerY(2));
  in.MouseMove(r.MarkerX(2), 40);
  in.MouseUp();
  r.link->pump.RunFor(699);
  EXPECT_FALSE(r.link->scheduler.Enabled(in.tmrGradient));
  r.link->pump.RunFor(1);
  EXPECT_TRUE(r.link->scheduler.Enabled(in.tmrGradient));
  std::vector<int> levels;
  for (int i = 0; i < 12; ++i) {
    const int frames = r.drawing.frames;
    r.link->pump.RunFor(70);
    // Each of the first 11 ticks draws one frame; the 12th draws none, and the timer stops.
    EXPECT_EQ(r.drawing.frames, frames + (i < 11 ? 1 : 0)) << i;
    levels.push_back(r.curve.Waves.GradientRising ? 10 + r.curve.Waves.GradientLevel
                                                  : r.curve.Waves.GradientLevel);
  }
  // Falling levels 4..0, then rising levels 0..5, written as 10 + level to keep them apart.
  EXPECT_EQ(levels, (std::vector<int>{4, 3, 2, 1, 0, 10, 11, 12, 13, 14, 15, 15}));
  EXPECT_FALSE(r.link->scheduler.Enabled(in.tmrGradient));
}

}  // namespace
}  // namespace brelix
