// Band editing against the simulated processor on virtual time.

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "tests/curve/CurveRig.h"

namespace brelix {
namespace {

using test::CurveRig;

struct HitCase {
  const char* name;
  float dx;
  float dy;
  bool hits;
};

// Listed by name, not as the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitEdges : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitEdges, GrabsWithinThirteenPixels) {
  CurveRig r;
  const HitCase& c = GetParam();
  const bool hit = r.curve.Editor.HitTestBandPoint(r.MarkerX(9) + c.dx, r.MarkerY(9) + c.dy);
  EXPECT_EQ(hit, c.hits);
  EXPECT_EQ(r.curve.Editor.DragActive(), c.hits);
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, c.hits ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(Curve, HitEdges,
                         ::testing::Values(HitCase{"Exactly13", 13, -13, true},
                                           HitCase{"InsideByHalf", -12.5f, 12.5f, true},
                                           HitCase{"OutsideByHalfX", 13.5f, 0, false},
                                           HitCase{"OutsideByHalfY", 0, -13.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandEditor, TiesGoToTheEarlierBandAndRefusalsHold) {
  CurveRig r;
  // Bands 3 and 4 on the same point: the earlier one is grabbed.
  r.Band(4).Freq = r.Band(3).Freq;
  r.Band(4).Value = r.Band(3).Value;
  EXPECT_TRUE(r.curve.Editor.HitTestBandPoint(r.MarkerX(3) + 2, r.MarkerY(3)));
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 3);
  r.curve.Input.MouseUp();
  // A bypassed band is passed over for the next one under the pointer.
  r.Band(3).Bypass = kTrue;
  EXPECT_TRUE(r.curve.Editor.HitTestBandPoint(r.MarkerX(3), r.MarkerY(3)));
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 4);
  r.curve.Input.MouseUp();
  // A locked page grabs nothing.
  r.curve.Waves.Bands.PageLocked = kTrue;
  EXPECT_FALSE(r.curve.Editor.HitTestBandPoint(r.MarkerX(7), r.MarkerY(7)));
  EXPECT_EQ(r.curve.Waves.Bands.SelBand, 4);
}

// Drags past the picture's edges stop at the ends of each band's range.
TEST(BandEditor, DragsStopAtTheirRanges) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  const GlobalValue& gv = r.gv();
  const int eq = 5;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(eq), r.MarkerY(eq));
  in.MouseMove(r.MarkerX(eq), -40);
  EXPECT_EQ(r.Band(eq).Value, 370);
  EXPECT_EQ(gv.ParamTable.At(0, r.Band(eq).Addr).Gain, 370);
  in.MouseMove(r.MarkerX(eq), 900);
  EXPECT_EQ(r.Band(eq).Value, 10);
  in.MouseUp();
  r.link->pump.RunFor(20);
  ASSERT_FALSE(r.Writes().empty());
  EXPECT_EQ(CurveRig::GainOf(r.Writes().back()), 10);

  // The Mic page's high-pass (15) to the far right stops at 303 Hz; its
  // low-pass (16) to the far left at 5.9 kHz.
  ASSERT_EQ(r.Band(15).Kind, kKindHighPass);
  r.gv().ParamTable.At(0, r.Band(15).Addr).Value = 1;  // 19.7 Hz, clear of band 2
  r.curve.DrawPageWave(false);
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(15), r.MarkerY(15));
  ASSERT_EQ(r.curve.Waves.Bands.SelBand, 15);
  in.MouseMove(5000, 0);
  EXPECT_EQ(r.Band(15).Freq, gv.Scales.FreqToIndex(303.0f));
  EXPECT_EQ(gv.ParamTable.At(0, r.Band(15).Addr).Value, gv.Scales.FreqToIndex(303.0f));
  EXPECT_EQ(r.Band(15).Value, 1);  // the filter type stays
  in.MouseUp();
  ASSERT_EQ(r.Band(16).Kind, kKindLowPass);
  // Off at 20.2 kHz, the low-pass lies on the last equaliser band: move it
  // into the clear first.
  r.gv().ParamTable.At(0, r.Band(16).Addr).Value = gv.Scales.FreqToIndex(12600.0f);
  r.curve.DrawPageWave(false);
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(16), r.MarkerY(16));
  ASSERT_EQ(r.curve.Waves.Bands.SelBand, 16);
  in.MouseMove(-5000, 0);
  EXPECT_EQ(r.Band(16).Freq, gv.Scales.FreqToIndex(5900.0f));
}

TEST(BandEditor, ManyMovesBetweenTicksMakeOneFrameWithTheLastValue) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  const int b = 7;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(b), r.MarkerY(b));
  for (int i = 0; i < 50; ++i) in.MouseMove(r.MarkerX(b), 60.0f + static_cast<float>(i));
  EXPECT_EQ(r.curve.Editor.PendingSends().size(), 1u);
  r.link->pump.RunFor(30);
  const auto writes = r.Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].address, r.Band(b).Addr);
  EXPECT_EQ(CurveRig::GainOf(writes[0]), r.Band(b).Value);
  EXPECT_EQ(r.curve.Waves.Geometry.YToGainCode(109), r.Band(b).Value);
  EXPECT_EQ(r.undo.onces, 50);
}

// The edit is sent by address: a page change (and its rebuild of the list)
// before the tick still sends the edited band, and two bands edited before
// one tick are both sent.
TEST(BandEditor, EditsSurviveAPageChangeBeforeTheTick) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  const std::int32_t addr3 = r.Band(3).Addr;
  const std::int32_t addr9 = r.Band(9).Addr;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(3), r.MarkerY(3));
  in.MouseMove(r.MarkerX(3), 40);
  in.MouseUp();
  const std::int32_t gain3 = r.Band(3).Value;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(9), r.MarkerY(9));
  in.MouseMove(r.MarkerX(9), 200);
  in.MouseUp();
  const std::int32_t gain9 = r.Band(9).Value;
  // The user switches to the Sub page before the redraw timer fires.
  r.curve.Context.CurrentPage = kBlockSub;
  r.curve.DrawPageWave(false);
  r.link->pump.RunFor(30);
  const auto writes = r.Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].address, addr3);
  EXPECT_EQ(CurveRig::GainOf(writes[0]), gain3);
  EXPECT_EQ(writes[1].address, addr9);
  EXPECT_EQ(CurveRig::GainOf(writes[1]), gain9);
}

// Edits made while the tick's send waits go out on the next tick, with the
// setting they were made in.
TEST(BandEditor, EditsDuringASendWaitAreSentNext) {
  CurveRig r;
  r.link->processor.SetLatencyMs(40);
  CurveInput& in = r.curve.Input;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(2), r.MarkerY(2));
  in.MouseMove(r.MarkerX(2), 50);
  int moves = 0;
  const auto id = r.link->scheduler.AddTimer(
      10,
      [&] {
        if (++moves <= 3) in.MouseMove(r.MarkerX(2), 60.0f + static_cast<float>(moves));
      },
      true);
  r.link->pump.RunFor(400);
  r.link->scheduler.RemoveTimer(id);
  const auto writes = r.Writes();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(CurveRig::GainOf(writes.back()), r.Band(2).Value);
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(2).Addr).Gain, r.Band(2).Value);
  for (const auto& w : writes) EXPECT_EQ(w.address, r.Band(2).Addr);
}

TEST(BandEditor, ASettingSwitchBeforeTheTickSendsTheEditedSetting) {
  CurveRig r;
  const int b = 6;
  // Kept per setting, so SING and DISCO differ after the edit.
  r.gv().ParamTable.At(0, r.Band(b).Addr).PerMode = kTrue;
  CurveInput& in = r.curve.Input;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(b), r.MarkerY(b));
  in.MouseMove(r.MarkerX(b), 30);
  in.MouseUp();
  r.gv().BassMode = kSlotDisco;
  r.link->pump.RunFor(30);
  const auto writes = r.Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].selector, kSlotSing);
  EXPECT_EQ(CurveRig::GainOf(writes[0]), r.gv().ParamTable.At(kSlotSing, r.Band(b).Addr).Gain);
  EXPECT_NE(r.gv().ParamTable.At(kSlotDisco, r.Band(b).Addr).Gain,
            r.gv().ParamTable.At(kSlotSing, r.Band(b).Addr).Gain);
}

TEST(BandEditor, ARebuildEndsTheDrag) {
  CurveRig r;
  CurveInput& in = r.curve.Input;
  in.MouseDown(CurveInput::kLeftButton, r.MarkerX(8), r.MarkerY(8));
  r.link->pump.RunFor(30);
  r.curve.DrawPageWave(false);  // a refresh: band 0 is selected now
  const ParamSlot before0 = r.gv().ParamTable.At(0, r.Band(0).Addr);
  const ParamSlot before8 = r.gv().ParamTable.At(0, r.Band(8).Addr);
  in.MouseMove(r.MarkerX(0), 40);
  in.MouseMove(r.MarkerX(0), 45);
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(0).Addr), before0);
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(8).Addr), before8);
  EXPECT_TRUE(r.curve.Editor.PendingSends().empty());
  EXPECT_FALSE(r.curve.Editor.DragActive());
}

// A band without a slider is written through its own address; slider 0 is
// not "none".
class SliderLog : public CurveSliders {
 public:
  std::int32_t FindScrollBarByAddr(std::int32_t addr, std::int32_t) override {
    return addr == bound ? 0 : kNoSlider;
  }
  void SetFreq(std::int32_t c, std::int32_t) override { touched.push_back(c); }
  void SetQ(std::int32_t c, std::int32_t) override { touched.push_back(c); }
  void SetSQ(std::int32_t c, std::int32_t) override { touched.push_back(c); }
  void SetQType(std::int32_t c, std::int32_t) override { touched.push_back(c); }
  void SetEQdisabled(std::int32_t c, bool) override { touched.push_back(c); }
  void SetValue(std::int32_t c, float) override { touched.push_back(c); }
  std::int32_t bound = -5;
  std::vector<std::int32_t> touched;
};

TEST(BandEditor, ABandWithoutASliderIsWrittenThroughItsOwnAddress) {
  CurveRig r(kBlockSub);
  SliderLog sliders;
  r.curve.Attach(sliders, r.drawing);
  r.curve.DrawPageWave(false);
  const int lp = 6;
  ASSERT_EQ(r.Band(lp).IsPair, kTrue);
  sliders.touched.clear();
  r.curve.Editor.SelectBand(lp);
  r.Band(lp).Freq = 100;
  r.curve.Editor.ApplySelectedBand();
  EXPECT_TRUE(sliders.touched.empty());
  EXPECT_EQ(r.gv().ParamTable.At(0, r.Band(lp).Addr + 1).Value, 100);
  // Bound to slider 0, the band's edits reach that slider.
  sliders.bound = r.Band(0).Addr;
  r.curve.DrawPageWave(false);
  sliders.touched.clear();
  r.curve.Editor.SelectBand(0);
  r.curve.Editor.ApplySelectedBand();
  EXPECT_EQ(sliders.touched, (std::vector<std::int32_t>{0, 0, 0, 0}));
}

// The page's sliders show the focus of the selected band.
class FocusLog : public CurveSliders {
 public:
  std::int32_t FindScrollBarByAddr(std::int32_t, std::int32_t) override { return kNoSlider; }
  void SetFreq(std::int32_t, std::int32_t) override {}
  void SetQ(std::int32_t, std::int32_t) override {}
  void SetSQ(std::int32_t, std::int32_t) override {}
  void SetQType(std::int32_t, std::int32_t) override {}
  void SetEQdisabled(std::int32_t, bool) override {}
  void SetValue(std::int32_t, float) override {}
  void UpdateBandFocus(std::int32_t lo, std::int32_t hi, std::int32_t sel) override {
    calls.push_back({lo, hi, sel});
  }
  std::vector<std::array<std::int32_t, 3>> calls;
};

TEST(BandEditor, ANewSelectionMovesTheSliderFocusAndRedrawsTheOthers) {
  CurveRig r(kBlockEffect);
  FocusLog sliders;
  r.curve.Attach(sliders, r.drawing);
  const int others = r.drawing.others;
  r.curve.Editor.SelectBand(2);
  r.curve.Editor.SelectBand(2);   // the same band: recomputed only
  r.curve.Editor.SelectBand(99);  // not in the list: ignored
  const GlobalValue& gv = r.gv();
  ASSERT_EQ(sliders.calls.size(), 1u);
  EXPECT_EQ(sliders.calls[0], (std::array<std::int32_t, 3>{gv.PageAddrLo[kBlockEffect],
                                                           gv.PageAddrHi[kBlockEffect], 2}));
  EXPECT_EQ(r.drawing.others, others + 1);
}

TEST(BandEditor, ResetSendsEveryBandOnceUnderOneUndoPointAndBusy) {
  CurveRig r;
  for (int b = 0; b < 15; ++b) r.gv().ParamTable.At(0, r.Band(b).Addr).Gain = 300;
  r.gv().ParamTable.At(0, r.Band(15).Addr).Value = 50;
  r.gv().ParamTable.At(0, r.Band(16).Addr).Value = 300;
  ASSERT_TRUE(r.curve.Editor.ResetPageBands());
  EXPECT_EQ(r.undo.pushes, 1);
  EXPECT_EQ(r.busyUi.calls, (std::vector<bool>{false, true}));
  const auto writes = r.Writes();
  ASSERT_EQ(writes.size(), 17u);
  for (int b = 0; b < r.Count(); ++b) {
    const ParamSlot& now = r.gv().ParamTable.At(0, r.Band(b).Addr);
    const ParamSlot& def = r.gv().ParamTable.At(kSlotDefault, r.Band(b).Addr);
    EXPECT_EQ(now.Gain, def.Gain);
    EXPECT_EQ(now.Value, def.Value);
    EXPECT_EQ(writes[b].address, r.Band(b).Addr);
  }
  EXPECT_EQ(r.Band(0).Value, r.gv().ParamTable.At(kSlotDefault, r.Band(0).Addr).Gain);
}

// A page change inside one of the reset's waits: the reset goes on with the
// page it started on; a second reset inside it does not start.
TEST(BandEditor, ResetKeepsToItsPageAndDoesNotNest) {
  CurveRig r;
  r.link->processor.SetLatencyMs(20);
  std::vector<std::int32_t> micAddrs;
  for (int b = 0; b < r.Count(); ++b) micAddrs.push_back(r.Band(b).Addr);
  GlobalValue& gv = r.gv();
  for (std::int32_t a : micAddrs) {
    gv.ParamTable.At(0, a).Gain = 300;
    gv.ParamTable.At(0, a).Value = 300;
  }
  const std::int32_t subLo = gv.PageAddrLo[kBlockSub];
  const std::int32_t subHi = gv.PageAddrHi[kBlockSub];
  for (std::int32_t a = subLo; a <= subHi; ++a) {
    gv.ParamTable.At(0, a).Gain = 123;
    gv.ParamTable.At(0, a).Value = 77;
  }
  bool nestedStarted = true;
  int fired = 0;
  const auto id = r.link->scheduler.AddTimer(
      5,
      [&] {
        if (++fired != 1) return;
        r.curve.Context.CurrentPage = kBlockSub;
        r.curve.DrawPageWave(false);
        nestedStarted = r.curve.Editor.ResetPageBands();
      },
      true);
  ASSERT_TRUE(r.curve.Editor.ResetPageBands());
  r.link->scheduler.RemoveTimer(id);
  EXPECT_FALSE(nestedStarted);
  EXPECT_EQ(r.undo.pushes, 1);
  for (std::int32_t a : micAddrs) {
    const bool eq = gv.ParamTable.At(0, a).Kind == kKindEqBand;
    EXPECT_EQ(gv.ParamTable.At(0, a).Gain, eq ? gv.ParamTable.At(kSlotDefault, a).Gain : 300);
    EXPECT_EQ(gv.ParamTable.At(0, a).Value, eq ? 300 : gv.ParamTable.At(kSlotDefault, a).Value);
  }
  for (std::int32_t a = subLo; a <= subHi; ++a) {
    EXPECT_EQ(gv.ParamTable.At(0, a).Gain, 123) << a;
    EXPECT_EQ(gv.ParamTable.At(0, a).Value, 77) << a;
  }
  const auto writes = r.Writes();
  ASSERT_EQ(writes.size(), micAddrs.size());
  for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].address, micAddrs[i]);
}

TEST(BandEditor, ResetWhoseFirstSendFailsWritesTheFirstBandOnly) {
  CurveRig r;
  GlobalValue& gv = r.gv();
  for (int b = 0; b < r.Count(); ++b) gv.ParamTable.At(0, r.Band(b).Addr).Gain = 300;
  r.link->processor.SetSilent(true);
  ASSERT_TRUE(r.curve.Editor.ResetPageBands());
  EXPECT_EQ(gv.ParamTable.At(0, r.Band(0).Addr).Gain,
            gv.ParamTable.At(kSlotDefault, r.Band(0).Addr).Gain);
  EXPECT_EQ(gv.ParamTable.At(0, r.Band(1).Addr).Gain, 300);
  // The refresh shows the table: the reset first band and the old others.
  EXPECT_EQ(r.Band(1).Value, 300);
}

}  // namespace
}  // namespace brelix
