/*
 * Checks the value scales used for editing: the frequency and Q index tables, conversions between
 * hertz, Q and gain text and their indexes or codes, index stepping, clamps, and parsing of tag
 * strings into table addresses. Each conversion is tried at its edges and with out-of-range or
 * malformed input, which must give 0, a clamped index or an empty optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/ValueScales.h"

namespace brelix {
namespace {

TEST(ValueTables, FilledRangeAndSinglePrecision) {
  ValueScales s;
  // Exact float comparisons, so the table entries must equal these single-precision literals bit
  // for bit.
  EXPECT_EQ(s.FreqTable[0], 17.0f);
  EXPECT_EQ(s.FreqTable[1], 19.7f);
  EXPECT_EQ(s.FreqTable[205], 1000.0f);
  EXPECT_EQ(s.FreqTable[361], 20200.0f);
  EXPECT_EQ(s.FreqTable[362], 20220.0f);
  // Entries past 362 stay zero.
  EXPECT_EQ(s.FreqTable[363], 0.0f);
  EXPECT_EQ(s.FreqTable[500], 0.0f);
  // Only 0..362 must rise strictly; the zero tail is left out.
  for (int i = 1; i <= 362; ++i) ASSERT_LT(s.FreqTable[i - 1], s.FreqTable[i]) << i;

  EXPECT_EQ(s.QTable[0], 0.40f);
  EXPECT_EQ(s.QTable[10], static_cast<float>(71.0 / 100.0));
  EXPECT_EQ(s.QTable[16], 1.0f);
  EXPECT_EQ(s.QTable[28], 2.0f);
  EXPECT_EQ(s.QTable[100], 128.0f);
  EXPECT_EQ(s.QTable[101], 0.0f);
  // FreqAt and QAt give 0 for indexes outside the tables instead of reading past them.
  EXPECT_EQ(s.FreqAt(-1), 0.0f);
  EXPECT_EQ(s.QAt(501), 0.0f);
}

// Traced cases: 17.5 Hz, between entries 0 (17) and 1 (19.7), gives 1; 321 Hz gives 146 like 320;
// 20210 Hz, halfway between entries 361 and 362, gives 362. Anything below 17 Hz, negatives
// included, gives 0, and anything above the top gives 362.
TEST(FreqToIndex, TableEdgesAndExactValues) {
  ValueScales s;
  struct Case {
    float hertz;
    int index;
  } cases[] = {{0.0f, 0},       {10.0f, 0},     {17.0f, 0},      {17.5f, 1},      {19.7f, 1},
               {20210.0f, 362}, {5900.0f, 298}, {303.0f, 143},   {320.0f, 146},   {321.0f, 146},
               {334.0f, 148},   {6110.0f, 299}, {20200.0f, 361}, {20220.0f, 362}, {1e9f, 362},
               {1000.0f, 205},  {45.0f, 44},    {80.0f, 74},     {-5.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(s.FreqToIndex(c.hertz), c.index) << c.hertz;
}

// Q below the first entry gives 0 and above the last gives 100; 0.41 gives 1.
TEST(QToIndex, Cases) {
  ValueScales s;
  const std::pair<float, int> cases[] = {{0.1f, 0},     {0.41f, 1},    {1.0f, 16}, {0.71f, 10},
                                         {200.0f, 100}, {128.0f, 100}, {2.0f, 28}};
  for (auto [q, index] : cases) EXPECT_EQ(s.QToIndex(q), index) << q;
}

// Gain codes step 0.1 dB from 250 at 0 dB: code 262 is 250 + 12, shown as "1.2", and code 10 is
// 250 - 240, shown as "-24.0".
TEST(GainText, BothDirections) {
  const std::pair<int, const char*> toText[] = {{250, "0.0"},  {10, "-24.0"}, {370, "12.0"},
                                                {245, "-0.5"}, {262, "1.2"},  {400, "15.0"}};
  for (auto [code, text] : toText) EXPECT_EQ(ValueScales::GainCodeToText(code), text) << code;

  struct Case {
    const char* text;
    std::optional<int> code;
  } toCode[] = {
      {"1.25", 262},  // 262.5, halves to even
      {"1.35", 264},  // single precision: 263.5 rounds up
      {"-24", 10},
      {"12", 370},
      {"13", 380},  // no clamp here
      {"0", 250},
      {" -0.5 ", 245},
      {"+3", 280},
      {"1e1", 350},
      {"1e9", std::nullopt},  // far outside a 32-bit code
      {"-1e30", std::nullopt},
      {"1e39", std::nullopt},  // beyond single precision
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"nan", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1,5", std::nullopt},
      {"--1", std::nullopt},
      {"3dB", std::nullopt},
  };
  // Surrounding spaces, a plus sign and an exponent are accepted; a stray character, infinity, NaN
  // or a value beyond a 32-bit code gives nullopt.
  for (const Case& c : toCode) EXPECT_EQ(ValueScales::TextToGainCode(c.text), c.code) << c.text;
}

TEST(QText, Formats) {
  ValueScales s;
  EXPECT_EQ(s.QIndexToText(16), "1.00");
  EXPECT_EQ(s.QIndexToText(0), "0.40");
  EXPECT_EQ(s.QIndexToText(10), "0.71");
  EXPECT_EQ(s.QIndexToText(100), "128.00");
}

// IncIndexTo100 steps up by one but never past 100 and pulls larger values down to 100;
// DecIndexTo0 steps down to no less than 0 and leaves negatives as they are. Both also write the
// result back through the reference.
TEST(IndexSteps, IncAndDec) {
  const std::pair<int, int> inc[] = {{100, 100}, {99, 100}, {0, 1}, {150, 100}, {-3, -2}};
  for (auto [v, after] : inc) {
    std::int32_t x = v;
    EXPECT_EQ(ValueScales::IncIndexTo100(x), after) << v;
    EXPECT_EQ(x, after);
  }
  const std::pair<int, int> dec[] = {{0, 0}, {1, 0}, {100, 99}, {-4, -4}};
  for (auto [v, after] : dec) {
    std::int32_t x = v;
    EXPECT_EQ(ValueScales::DecIndexTo0(x), after) << v;
    EXPECT_EQ(x, after);
  }
}

// Gain codes stay within 10..370, Q indexes within 0..100 and shelf Q indexes within 0..28.
TEST(Clamps, PlainLimits) {
  EXPECT_EQ(ValueScales::ClampGainCode(400), 370);
  EXPECT_EQ(ValueScales::ClampGainCode(0), 10);
  EXPECT_EQ(ValueScales::ClampGainCode(250), 250);
  EXPECT_EQ(ValueScales::ClampQIndex(-1), 0);
  EXPECT_EQ(ValueScales::ClampQIndex(101), 100);
  EXPECT_EQ(ValueScales::ClampShelfQIndex(29), 28);
  EXPECT_EQ(ValueScales::ClampShelfQIndex(-7), 0);
}

// The allowed range depends on the filter flag, the kind and the page: v 200 as a high-pass on
// page 4 gives 143, while v 180 as kind 1 on page 0 passes through as 180.
TEST(Clamps, FreqIndexByBandKindAndPage) {
  ValueScales s;
  struct Case {
    int v;
    bool isFilter;
    int kind;
    int page;
    int result;
  } cases[] = {
      {0, false, 2, 0, 1},    {362, false, 3, 1, 361},  // loading values: 1..361
      {0, true, 2, 0, 0},     {200, true, 2, 4, 143},   // high-pass: off..303 Hz
      {0, true, 3, 7, 1},     {200, true, 3, 7, 143},   // Sub low-pass
      {362, true, 3, 1, 362}, {100, true, 3, 2, 298},   // Mic low-pass: 5990 Hz..off
      {362, true, 3, 3, 361}, {100, true, 3, 3, 298},   // Effect low-pass
      {362, true, 3, 4, 361}, {0, true, 3, 0, 1},       // other pages
      {0, true, 1, 1, 1},     {362, true, 1, 7, 361},   // bands
      {180, true, 2, 0, 143}, {180, true, 1, 0, 180},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.ClampFreqIndex(c.v, c.isFilter, c.kind, c.page), c.result)
        << c.v << " filter " << c.isFilter << " kind " << c.kind << " page " << c.page;
}

// The second field is the block and the third an offset in decimal or &H hex, with address = block
// * 256 + offset: Group,3,&H2A is 768 + 42 = 810. A tag without exactly three fields gives -1,
// while a field that does not parse or overflows gives nullopt.
TEST(ParseTagAddr, Tags) {
  struct Case {
    const char* tag;
    std::optional<int> addr;
  } cases[] = {
      {"EQ,0,5", 5},
      {"EQF,0,&HF", 15},
      {"Group,3,&H2A", 810},
      {"Common,10,8", 2568},
      {"Common,10,&H0A", 2570},
      {"X,10,&h0a", 2570},
      {"Button", -1},
      {"&HA10", -1},
      {"", -1},
      {"EQ,0", -1},
      {"EQ,0,5,6", -1},
      {"EQ,1,2.5", 258},  // halves to even
      {"EQ,1,3.5", 260},
      {"EQ,x,5", std::nullopt},
      {"EQ,0,", std::nullopt},
      {"EQ,0,nan", std::nullopt},
      {"EQ,99999999,0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueScales::ParseTagAddr(c.tag), c.addr) << c.tag;
}

// Ties go to the even neighbour, so -0.5 gives 0 and -1.5 gives -2.
TEST(RoundHalfEven, Halves) {
  EXPECT_EQ(RoundHalfEven(40.5), 40);
  EXPECT_EQ(RoundHalfEven(41.5), 42);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
}

}  // namespace
}  // namespace brelix
