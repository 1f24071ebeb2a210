/*
 * Tests the mapping between a slider's integer position and its shown value and text for each
 * value type, then the slider built on that mapping. The mapping tests call the static ValueOf,
 * PositionOf and RoundClamped directly, plus Text on a map made from a ValueScales. The slider
 * tests use SliderTest's Make helpers, services, scales and model. They check that writing a value
 * clamps and rounds without raising Scroll, that saved properties are read with defaults and
 * forced ranges and written in a fixed order, that a row's tag binds an address, and that the
 * greyed state follows the model only at a redraw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "skin/ScrollBarValueMap.h"
#include "tests/skin/SliderTestSupport.h"

namespace brelix {
namespace {

using test::SliderTest;

// One row of the mapping table. valueType selects the scale, p is the slider position, value is
// what ValueOf must return and text is what Text must show. name labels the row in failure output
// through SCOPED_TRACE.
struct MapCase {
  const char* name;
  int valueType;
  int p;
  float value;
  const char* text;
};

TEST(ScrollBarValueMap, EveryValueTypeMapsPositionToValueAndText) {
  ValueScales scales;
  const ScrollBarValueMap map(scales);
  // Rows pin the ends of each scale and the points where its form changes. Type 3 switches from
  // one decimal at 9.9 (position 89) to a whole number at 10 (position 90). Type 6 shows OFF at
  // position 64. Type 13 shows OFF at position 0.
  const MapCase cases[] = {
      {"level", 0, 37, 37, "37"},
      {"freq_low_end", 1, 0, 1, "19.7"},
      {"freq_high_end", 1, 360, 361, "20200"},
      {"attenuation_top", 2, 400, 0, "0.0"},
      {"attenuation_bottom", 2, 0, 400, "-40.0"},
      {"ratio_fraction", 3, 89, 99, "9.9"},
      {"ratio_whole", 3, 90, 100, "10"},
      {"ratio_start", 3, 0, 10, "1.0"},
      {"half_steps", 4, 0, 1, "0.5"},
      {"half_steps_top", 4, 199, 200, "100.0"},
      {"tens", 5, 199, 200, "2000"},
      {"damping", 6, 1, 299, "6110"},
      {"damping_off", 6, 64, 362, "OFF"},
      {"count", 7, 88, 89, "89"},
      {"balance", 8, 0, 0, "-50"},
      {"balance_top", 8, 100, 100, "50"},
      {"space", 9, 50, 75, "75"},
      {"percent_low", 10, 99, 99, "99%"},
      {"percent_high", 10, 125, 150, "150%"},
      {"percent_top", 10, 150, 200, "200%"},
      {"tenths", 11, 1200, 1200, "120.0"},
      {"gain_bottom", 12, 0, 400, "-26.0"},
      {"gain_top", 12, 400, 0, "14.0"},
      {"filter_off", 13, 0, 0, "OFF"},
      {"filter_freq", 13, 146, 146, "321"},
      {"times_ten", 14, 920, 920, "9200"},
      {"gain_code", 15, 240, 250, "250"},
      {"unknown_type", 16, 7, 0, "7"},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScrollBarValueMap::ValueOf(c.valueType, c.p), c.value);
    EXPECT_EQ(map.Text(c.valueType, c.p).value_or("<none>"), QString::fromLatin1(c.text));
    // Type 16 maps every position to value 0 while still showing the position itself as text, so
    // its value cannot be read back to a position.
    if (c.valueType < 16) {  // and back
      EXPECT_EQ(ScrollBarValueMap::PositionOf(c.valueType, c.value), c.p);
    }
  }
}

// Each value type's two directions are each other's inverse over every
// position any slider of the console can take (the largest range is 1200),
// and a written value between two positions' values lands on the nearer
// one; a value type past the table maps everything to 0.
TEST(ScrollBarValueMap, EveryValueTypeReadsBackEveryPositionItWrites) {
  constexpr int kLastPosition = 1200;
  for (int valueType = 0; valueType < 16; ++valueType) {
    for (int p = 0; p <= kLastPosition; ++p) {
      const float v = ScrollBarValueMap::ValueOf(valueType, p);
      // PositionOf returns a double, and it must equal the integer position exactly, not merely
      // round to it.
      const double back = ScrollBarValueMap::PositionOf(valueType, v);
      ASSERT_EQ(back, p) << "value type " << valueType << ", position " << p << ", value " << v;
      // The last position has no next value to move toward.
      if (p == kLastPosition) continue;
      // The sum is taken in double so that adding two large float values loses nothing before
      // halving.
      const double between =
          (static_cast<double>(v) + ScrollBarValueMap::ValueOf(valueType, p + 1)) / 2;
      const double toward = (between + v) / 2;  // a quarter of the way to the next value
      // Worked example for type 0 at p 37: the values are 37 and 38, between is 37.5 and toward is
      // 37.25, which must round back to 37 within the range 0 to 1200.
      ASSERT_EQ(ScrollBarValueMap::RoundClamped(ScrollBarValueMap::PositionOf(valueType, toward), 0,
                                                kLastPosition),
                p)
          << "value type " << valueType << ", position " << p << ", value " << toward;
    }
  }
  // -1 shows that a negative type is treated like one past the table.
  for (const int valueType : {-1, 16, 17}) {
    EXPECT_EQ(ScrollBarValueMap::ValueOf(valueType, 37), 0.0f) << valueType;
    EXPECT_EQ(ScrollBarValueMap::PositionOf(valueType, 37.0), 0.0) << valueType;
  }
}

// Types 1, 6 and 13 take their text from a frequency table of 501 entries, indices 0 to 500. The
// index is the value ValueOf gives: p + 1 for type 1 and p + 298 for type 6. A position whose
// index falls outside the table gets no text.
TEST(ScrollBarValueMap, FrequencyPastTheTableHasNoText) {
  ValueScales scales;
  const ScrollBarValueMap map(scales);
  EXPECT_FALSE(map.Text(1, 500).has_value());  // index 501
  EXPECT_FALSE(map.Text(6, 203).has_value());  // index 501
  EXPECT_FALSE(map.Text(13, -1).has_value());
  EXPECT_TRUE(map.Text(6, 202).has_value());  // index 500, the last entry
}

// MaxValue is any positive 32-bit number: the last position of the largest
// range still maps to its number and text.
TEST(ScrollBarValueMap, TheLastPositionOfTheLargestRangeMapsExactly) {
  constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
  ValueScales scales;
  const ScrollBarValueMap map(scales);
  // Types 1, 6 and 13 have no text here because their index lies far past the table. Type 10 is
  // checked separately below because its value does not fit exactly in a float.
  const std::pair<int, const char*> cases[] = {
      {0, "2147483647"},   {1, "<none>"},       {2, "214748324.7"},  {3, "2147483567"},
      {4, "1073741824.0"}, {5, "21474836480"},  {6, "<none>"},       {7, "2147483648"},
      {8, "2147483597"},   {9, "2147483672"},   {11, "214748364.7"}, {12, "214748338.7"},
      {13, "<none>"},      {14, "21474836470"}, {15, "2147483657"},  {16, "2147483647"},
  };
  for (const auto& [valueType, text] : cases) {
    EXPECT_EQ(map.Text(valueType, kTop).value_or("<none>"), QString::fromLatin1(text)) << valueType;
  }
  // Single precision: the number nearest the exact one.
  EXPECT_EQ(ScrollBarValueMap::ValueOf(10, kTop), 4294967194.0f);
  // The text comes from the float value, and 4294967194 rounds to 4294967296 in single precision,
  // so that is the number shown.
  EXPECT_EQ(map.Text(10, kTop), QStringLiteral("4294967296%"));
  // Type 6 adds 298 to the position; the result is compared as the float nearest 2147483945.
  EXPECT_EQ(ScrollBarValueMap::ValueOf(6, kTop), 2147483945.0f);
}

// RoundClamped returns the nearer bound for inputs beyond the range, including infinities, and
// returns the lower bound for NaN.
TEST(ScrollBarValueMap, RoundingNeverOverflows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ScrollBarValueMap::RoundClamped(1e300, 0, 80), 80);
  EXPECT_EQ(ScrollBarValueMap::RoundClamped(-inf, 0, 80), 0);
  EXPECT_EQ(ScrollBarValueMap::RoundClamped(nan, 0, 80), 0);
  // PositionOf itself bounds extreme input: type 10 gives 5e8 + 100 for 1e30, and type 0 gives 0
  // for infinity.
  EXPECT_EQ(ScrollBarValueMap::PositionOf(10, 1e30), 5e8 + 100);
  EXPECT_EQ(ScrollBarValueMap::PositionOf(0, inf), 0);
}

// Writing Value: the edge cases, none of them raising Scroll.
struct WriteCase {
  // In each write case, type is the slider's look, valueType and maxValue set up its scale, and
  // write is the value passed to SetValue. position, value, text and polarity are what the slider
  // must show afterwards.
  const char* name;
  int type;
  int valueType;
  int maxValue;
  float write;
  int position;
  float value;
  const char* text;
  int polarity;
};

class SliderValueTest : public SliderTest {};

TEST_F(SliderValueTest, WritingValueMapsLimitsAndRoundsWithoutScroll) {
  // Writes above the maximum or below zero clamp to the range. Exact halves round to the even
  // position: 40.5 goes to 40 and 41.5 goes to 42. On the type 10 percent scale, 151 lies midway
  // between the values of positions 125 and 126 and lands on 125. NaN lands on position 0.
  const WriteCase cases[] = {
      {"above_max", 2, 0, 80, 500, 80, 80, "80", 0},
      {"below_zero", 2, 0, 80, -3, 0, 0, "0", 0},
      {"half_down_to_even", 2, 0, 80, 40.5f, 40, 40, "40", 0},
      {"half_up_to_even", 2, 0, 80, 41.5f, 42, 42, "42", 0},
      {"polarity_set", 0, 10, 150, 260, 10, 260, "10%", 1},
      {"polarity_clear", 0, 10, 150, 249, 150, 200, "200%", 0},
      {"percent_150", 2, 10, 150, 150, 125, 150, "150%", 0},
      {"percent_151", 2, 10, 150, 151, 125, 150, "150%", 0},
      {"percent_99", 2, 10, 150, 99, 99, 99, "99%", 0},
      {"ratio_9_9", 2, 3, 180, 99, 89, 99, "9.9", 0},
      {"ratio_10", 2, 3, 180, 100, 90, 100, "10", 0},
      {"damping_off", 2, 6, 64, 362, 64, 362, "OFF", 0},
      {"filter_off", 2, 13, 143, 0, 0, 0, "OFF", 0},
      {"attenuation_top", 2, 2, 400, 0, 400, 0, "0.0", 0},
      {"attenuation_bottom", 2, 2, 400, 400, 0, 400, "-40.0", 0},
      {"not_a_number", 2, 0, 80, std::numeric_limits<float>::quiet_NaN(), 0, 0, "0", 0},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    MScrollBar* s = Make(c.type, 0, c.valueType, c.maxValue);
    int scrolls = 0;
    // The counter is captured by reference and checked at the end of each case; any emission from
    // SetValue fails the case.
    QObject::connect(s, &MScrollBar::Scroll, [&] { ++scrolls; });
    s->SetValue(c.write);
    EXPECT_EQ(s->Position(), c.position);
    EXPECT_EQ(s->Value(), c.value);
    EXPECT_EQ(s->ValueText().value_or("<none>"), QString::fromLatin1(c.text));
    EXPECT_EQ(s->Polarity(), c.polarity);
    EXPECT_EQ(scrolls, 0);
    delete s;
  }
}

// A maximum of zero or less is stored as 1. This holds both when it is set through SetMaxValue and
// when it is read from a saved row.
TEST_F(SliderValueTest, MaxValueIsAtLeastOne) {
  MScrollBar* s = Make(2, 0, 0, 80);
  for (int written : {0, -5}) {
    s->SetMaxValue(written);
    EXPECT_EQ(s->MaxValue(), 1) << written;
  }
  ScrollBarRow row;
  row.scrollBarType = 2;
  row.maxValue = -5;
  EXPECT_EQ(Make(row)->MaxValue(), 1);  // also from a saved value
}

// Every property setter is called in turn, including changes of look and value type, followed by
// Refresh. None of these calls may emit Scroll.
TEST_F(SliderValueTest, PropertyWritesNeverRaiseScroll) {
  MScrollBar* s = Make(1);
  int scrolls = 0;
  QObject::connect(s, &MScrollBar::Scroll, [&] { ++scrolls; });
  s->SetValue(300);
  s->SetMaxValue(200);
  s->SetValueType(0);
  s->SetQType(2);
  s->SetFreq(10);
  s->Setq(3);
  s->SetsQ(4);
  s->SetEQdisabled(true);
  s->SetForceShowFocus(true);
  s->SetEQNormalStyle(1);
  s->SetLabelID(106);
  s->SetEnabled(false);
  s->SetTVisible(false);
  s->SetHScrollSize(2);
  s->SetScrollBarType(2);
  s->Refresh();
  EXPECT_EQ(scrolls, 0);
}

// savedMax and savedValueType are what the stored properties hold. maxValue, valueType and
// position are what the slider ends up with after reading them.
struct ReadCase {
  const char* name;
  int type;
  int savedMax;
  int savedValueType;
  int maxValue;
  int valueType;
  int position;
};

// Looks 0, 1 and 8 ignore the saved 999 and 3 and force their own range and type: 150 with type
// 10, 360 with type 15, and 80 with type 0. The other looks keep the saved values.
TEST_F(SliderValueTest, SavedValuesForceTheRangesOfThreeLooks) {
  const ReadCase cases[] = {
      {"output_fader", 0, 999, 3, 150, 10, 75},
      {"band_strip", 1, 999, 3, 360, 15, 240},
      {"plain_fader", 8, 999, 3, 80, 0, 40},
      {"horizontal_80", 2, 80, 3, 80, 3, 40},
      {"horizontal_143", 2, 143, 13, 143, 13, 72},
      {"horizontal_89", 2, 89, 7, 89, 7, 44},
      {"level", 6, 63, 6, 63, 6, 32},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MScrollBar* s = Make(c.type, 2, c.savedValueType, c.savedMax);
    EXPECT_EQ(s->MaxValue(), c.maxValue);
    EXPECT_EQ(s->ValueType(), c.valueType);
    EXPECT_EQ(s->Position(), c.position);
  }
  // A look 1 slider starts at position 240, which type 15 maps to the value 250.
  EXPECT_EQ(Make(1)->Value(), 250);
}

// Only ScrollBarType is saved here, so every other property must take its default. Freq's default
// is the frequency table index of 100.
TEST_F(SliderValueTest, AbsentKeysTakeTheirDefaults) {
  MScrollBar s(services);
  s.ReadProperties(SavedProperties{{"ScrollBarType", 1}});
  EXPECT_TRUE(s.Enabled());
  EXPECT_TRUE(s.TVisible());
  EXPECT_EQ(s.LabelID(), 105);
  EXPECT_EQ(s.EQNormalStyle(), 0);
  EXPECT_EQ(s.QType(), 0);
  EXPECT_EQ(s.Freq(), scales.FreqToIndex(100));
  EXPECT_EQ(s.q(), 70);
  EXPECT_EQ(s.sQ(), 60);
  EXPECT_EQ(s.MuteRAMindex(), 0);
  EXPECT_EQ(s.size(), QSize(43, 178));
}

// Keys come out in a fixed order. The range and type forced by look 0 are written, not the 999 and
// 3 passed in, and Enabled true is written as -1.
TEST_F(SliderValueTest, WrittenKeysFollowTheirOrderWithForcedValues) {
  MScrollBar* s = Make(0, 0, 3, 999);
  SavedProperties out;
  s->WriteProperties(out);
  std::vector<QString> keys;
  for (const auto& e : out.Entries()) keys.push_back(e.first);
  const std::vector<QString> expected = {
      "ScrollBarType", "ValueType",   "MaxValue", "Enabled", "TVisible", "LabelID",
      "EQNormalStyle", "HScrollSize", "Qtype",    "Freq",    "Q",        "sQ",
      "MuteRAMindex"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(out.Read("MaxValue", 0), 150);
  EXPECT_EQ(out.Read("ValueType", 0), 10);
  EXPECT_EQ(out.Read("Enabled", 0), -1);
}

// The tag's last field is read as hexadecimal and gives Addr 792. left and top are divided by 15
// to give the position (63, 65). hScrollSize 3 on a horizontal look gives a size of 180 by 26.
TEST_F(SliderValueTest, RowBindsTheTagAndPlacesTheSlider) {
  ScrollBarRow row;
  row.tag = "Group,3,&H18";
  row.left = 945;
  row.top = 975;
  row.scrollBarType = 2;
  row.hScrollSize = 3;
  MScrollBar* s = Make(row);
  EXPECT_EQ(s->Addr(), 792);
  EXPECT_EQ(s->pos(), QPoint(63, 65));
  EXPECT_EQ(s->size(), QSize(180, 26));
  row.tag = "&H800";  // an address in the tag is the owner's to convert
  EXPECT_EQ(Make(row)->Addr(), -1);
}

// Greyed is recomputed only by Refresh, from the model's perMode, bassAutoControl and hide entries
// for the slider's address. Changing the model alone leaves the old state in place until the next
// Refresh.
TEST_F(SliderValueTest, GreyedFollowsTheModelAtTheNextRedraw) {
  model.perMode[40] = true;
  model.bassAutoControl = 1;
  MScrollBar* s = Make(1);
  s->SetAddr(40);
  s->Refresh();
  EXPECT_TRUE(s->Greyed());
  model.bassAutoControl = 0;
  EXPECT_TRUE(s->Greyed());  // not before the redraw
  s->Refresh();
  EXPECT_FALSE(s->Greyed());
  // A hidden address greys the slider even while bassAutoControl is off.
  model.hide[40] = 1;
  s->Refresh();
  EXPECT_TRUE(s->Greyed());
  s->SetAddr(41);  // shared by both settings
  model.bassAutoControl = 1;
  s->Refresh();
  EXPECT_FALSE(s->Greyed());
}

}  // namespace
}  // namespace brelix
