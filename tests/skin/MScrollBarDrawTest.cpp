/*
 * Checks what MScrollBar paints by reading its last frame back pixel by pixel. Each skin image id
 * from kSkinFirstId to kSkinLastId is matched through IdColour, so a pixel's colour names the
 * image under it, and pixels matching no id count as background or text. The fixture turns a frame
 * into image ids (IdAt), a text bounding box (TextInk) and a text brightness (Brightest). The
 * tests set up each slider look and state through SliderTest's Make, model and setters, call
 * Refresh where a state change must be redrawn, and then probe fixed coordinates for the expected
 * ids.
 */
#include <gtest/gtest.h>

#include "tests/skin/SliderTestSupport.h"

namespace brelix {
namespace {

using test::IdColour;

class SliderDrawTest : public test::SliderTest {
 protected:
  // Which image lies at (x, y) of the slider's last frame: its id, or 0.
  static int IdAt(const MScrollBar& s, int x, int y) {
    // OR-ing in 0xFF000000 forces the alpha byte to opaque, so only the RGB part of the pixel
    // decides the match against IdColour.
    const QRgb c = s.Frame().pixel(x, y) | 0xFF000000u;
    // Linear scan over the whole id range; the first id whose colour matches wins, and no match
    // falls through to 0.
    for (int id = kSkinFirstId; id <= kSkinLastId; ++id)
      if (IdColour(id) == c) return id;
    return 0;
  }
  // Bounding box of the text drawn within rows [top, top + 13) and columns
  // [0, width): pixels no image has, drawn in the light or the grey colour.
  static QRect TextInk(const MScrollBar& s, int top) {
    QRect ink;
    const QImage& f = s.Frame();
    // The row loop also stops at the frame's height, so a band near the bottom edge never reads
    // past the image.
    for (int y = top; y < top + 13 && y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        const QRgb c = f.pixel(x, y);
        // A pixel counts as text only if no image covers it and its blue channel is above 0x60;
        // darker uncovered pixels are taken as background.
        if (IdAt(s, x, y) != 0 || qBlue(c) <= 0x60) continue;
        // Uniting 1x1 rectangles grows the bounding box; with no text pixel the result stays an
        // empty QRect.
        ink |= QRect(x, y, 1, 1);
      }
    return ink;
  }
  // The brightest text pixel of a row (blue channel; the images have 90).
  static int Brightest(const MScrollBar& s, int top) {
    int most = 0;
    const QRect ink = TextInk(s, top);
    // For an empty box QRect() has top 0 and bottom -1, so neither loop runs and the result is 0.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x)
        if (IdAt(s, x, y) == 0) most = std::max(most, qBlue(s.Frame().pixel(x, y)));
    return most;
  }
};

TEST_F(SliderDrawTest, VerticalFaderThumbCentreAtBothEnds) {
  MScrollBar* s = Make(0);
  struct End {
    float value;  // percent
    int centre;
  };
  // A higher value puts the thumb higher: 200 percent centres it at row 26 and 0 at row 149. For
  // 200 the cap starts at 26 - 11 = 15, and row 14 must already be something else.
  for (const End e : {End{200, 26}, End{0, 149}}) {
    s->SetValue(e.value);
    EXPECT_EQ(s->ThumbCoordinate(), e.centre);
    const int capTop = e.centre - 11;  // thumb height 22
    EXPECT_EQ(IdAt(*s, 30, capTop), 102) << e.value;
    EXPECT_NE(IdAt(*s, 30, capTop - 1), 102) << e.value;
    EXPECT_EQ(IdAt(*s, 50, e.centre), 103) << e.value;      // the fill starts at the thumb row
    EXPECT_EQ(IdAt(*s, 50, e.centre - 1), 104) << e.value;  // the scale above it
  }
  // The icon at (14, 162) shows 310 after the loop leaves the value at 0, and 308 once the value
  // is set to 300.
  EXPECT_EQ(IdAt(*s, 14, 162), 310);  // polarity icon, plus
  s->SetValue(300);
  EXPECT_EQ(IdAt(*s, 14, 162), 308);  // minus
}

// Runs two band strip styles: style 1 is 46 pixels taller and moves each text row and the check
// box further down.
TEST_F(SliderDrawTest, BandStripRowsAndCheckBoxForBothStyles) {
  struct Style {
    int s;
    QSize size;
    int gainRow, freqRow, qRow, boxY;
  };
  for (const Style st :
       {Style{0, {43, 178}, 125, 138, 151, 166}, Style{1, {43, 224}, 158, 174, 190, 208}}) {
    SCOPED_TRACE(st.s);
    ScrollBarRow row;
    row.scrollBarType = 1;
    row.eqNormalStyle = st.s;
    MScrollBar* s = Make(row);
    s->Refresh();
    EXPECT_EQ(s->size(), st.size);
    // 95 for style 0 and 95 + 27 = 122 for style 1.
    EXPECT_EQ(s->Geometry().trackLength, 95 + 27 * st.s);
    EXPECT_EQ(IdAt(*s, 20, st.boxY + 2), 294);
    EXPECT_NE(IdAt(*s, 20, st.boxY - 1), 294);
    for (const int top : {st.gainRow, st.freqRow, st.qRow}) {
      const QRect ink = TextInk(*s, top);
      ASSERT_FALSE(ink.isEmpty()) << top;
      // Each text row's ink must begin within 4 rows of its nominal top and stay within columns 2
      // to 40 of the 43-pixel-wide strip.
      EXPECT_LE(ink.top(), top + 4) << top;
      EXPECT_GE(ink.left(), 2) << top;
      EXPECT_LE(ink.right(), 40) << top;
    }
    EXPECT_EQ(IdAt(*s, 2, 62), 129);  // peaking, selected
    EXPECT_EQ(IdAt(*s, 2, 80), 132);
    EXPECT_EQ(IdAt(*s, 2, 98), 134);
    // The probe row moves from 150 to 190 with the style, and the fill image id differs between
    // the two styles.
    EXPECT_EQ(IdAt(*s, 35, 150 + 40 * st.s), st.s ? 375 : 112);  // blue fill below the thumb
  }
}

TEST_F(SliderDrawTest, GreyedStripShowsGreyImagesAndGreyText) {
  // Address 7 is marked hidden in the model, and the strip bound to it by SetAddr must then report
  // Greyed after Refresh.
  model.hide[7] = 1;
  ScrollBarRow row;
  row.scrollBarType = 1;
  row.qType = 1;
  MScrollBar* s = Make(row);
  s->SetAddr(7);
  s->SetForceShowFocus(true);
  s->Refresh();
  EXPECT_TRUE(s->Greyed());
  EXPECT_EQ(IdAt(*s, 2, 62), 130);
  EXPECT_EQ(IdAt(*s, 2, 80), 301);
  EXPECT_EQ(IdAt(*s, 2, 98), 134);
  EXPECT_EQ(IdAt(*s, 35, 100), 272);
  EXPECT_EQ(IdAt(*s, 20, 50), 107);  // grey cap, although selected
  // Grey text has its brightest blue between 0x80 and 0x88, so any lighter pixel in a text row
  // fails the test.
  for (const int top : {125, 138, 151}) {
    EXPECT_GE(Brightest(*s, top), 0x80) << top;  // grey text is there
    EXPECT_LE(Brightest(*s, top), 0x88) << top;  // and nothing lighter
  }
}

// Bypassing replaces the selected cap 270 with 102 and keeps the text light, with a brightest blue
// of at least 0xD0.
TEST_F(SliderDrawTest, BypassedStripKeepsTheNormalCapAndLightText) {
  ScrollBarRow row;
  row.scrollBarType = 1;
  MScrollBar* s = Make(row);
  s->SetForceShowFocus(true);
  EXPECT_EQ(IdAt(*s, 20, 50), 270);  // selected
  s->SetEQdisabled(true);
  s->Refresh();
  EXPECT_EQ(IdAt(*s, 20, 50), 102);
  EXPECT_EQ(IdAt(*s, 35, 100), 272);
  EXPECT_EQ(IdAt(*s, 20, 168), 295);
  for (const int top : {125, 138, 151}) EXPECT_GE(Brightest(*s, top), 0xD0) << top;
}

// Only address 40 has perMode set. The orange fills (276, 275, 277) appear only for that address
// with bassMode 1. The same address with bassMode 0, or address 41, keeps the look's usual fill.
TEST_F(SliderDrawTest, OrangeFillWhileDiscoOnlyForPerSettingAddresses) {
  model.perMode[40] = true;
  struct Case {
    int type, hScrollSize, addr, bassMode;
    QPoint probe;
    int fill;
  };
  const Case cases[] = {
      {1, 0, 40, 1, {35, 100}, 276}, {1, 0, 40, 0, {35, 100}, 112}, {1, 0, 41, 1, {35, 100}, 112},
      {2, 0, 40, 1, {30, 30}, 275},  {2, 0, 40, 0, {30, 30}, 136},  {2, 0, 41, 1, {30, 30}, 136},
      {2, 2, 40, 1, {20, 12}, 277},  {2, 2, 41, 1, {20, 12}, 141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.addr << "/" << c.bassMode);
    model.bassMode = c.bassMode;
    MScrollBar* s = Make(c.type, c.hScrollSize);
    s->SetAddr(c.addr);
    s->Refresh();
    EXPECT_EQ(IdAt(*s, c.probe.x(), c.probe.y()), c.fill);
  }
}

// The fill follows the model value at the mute index: 0 gives 221, 1 gives 274 and 2 gives 220.
TEST_F(SliderDrawTest, LevelFaderFillFollowsItsMute) {
  MScrollBar* s = Make(6, 0, 0, 80);
  s->SetMuteRAMindex(2563);
  struct Case {
    int mute;
    int fill;
  };
  for (const Case c : {Case{0, 221}, Case{1, 274}, Case{2, 220}}) {
    model.value[2563] = c.mute;
    s->Refresh();
    EXPECT_EQ(IdAt(*s, 20, 14), c.fill) << c.mute;  // 220: the back, no fill
  }
}

// With tVisible false, three points spread across the frame must all show the parent's colour.
TEST_F(SliderDrawTest, HiddenSliderShowsOnlyTheCapturedBackground) {
  ScrollBarRow row;
  row.scrollBarType = 2;
  row.tVisible = false;
  MScrollBar* s = Make(row);
  s->Refresh();
  for (const QPoint p : {QPoint(1, 1), QPoint(70, 20), QPoint(140, 35)})
    EXPECT_EQ(s->Frame().pixel(p), kParentColour) << p.x();
}

// Each case has one address, mute index, damping index or strip frequency beyond its table. The
// frame must then equal the captured background unchanged.
TEST_F(SliderDrawTest, AddressesOrIndexesOutsideTheTablesDrawNoFace) {
  struct Case {
    const char* name;
    int type, valueType, maxValue, addr, mute, freq;
  };
  const Case cases[] = {
      {"addr", 2, 0, 80, 3000, 0, 10},
      {"negative_addr", 2, 0, 80, -2, 0, 10},
      {"mute", 6, 0, 80, 5, 3000, 10},
      {"damping_index", 2, 6, 400, 5, 0, 10},
      {"strip_frequency", 1, 15, 360, 5, 0, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MScrollBar* s = Make(c.type, 0, c.valueType, c.maxValue);
    s->SetAddr(c.addr);
    s->SetMuteRAMindex(c.mute);
    s->SetFreq(c.freq);
    // Only the damping case needs an exact out-of-table index; the other cases just push the value
    // far past the top.
    s->SetValue(c.valueType == 6 ? 298 + 350 : 1e9f);  // damping: index 648
    EXPECT_EQ(s->Frame(), s->Background());
  }
}

TEST_F(SliderDrawTest, KnobTurnsFromLeftThroughUprightToRight) {
  MScrollBar* s = Make(5, 0, 0, 100);
  // 227 degrees is 133 short of a full turn, so the two ends lie mirror-wise 133 degrees either
  // side of upright at 50.
  for (const auto& [value, angle] : {std::pair{0.f, 227.0}, {50.f, 0.0}, {100.f, 133.0}}) {
    s->SetValue(value);
    EXPECT_DOUBLE_EQ(s->KnobAngle(), angle) << value;
  }
  EXPECT_EQ(IdAt(*s, 49, 48), 182);
}

}  // namespace
}  // namespace brelix
