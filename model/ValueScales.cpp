/*
 * Converts between table indexes, gain codes and display texts, and parses numbers from binding
 * tags and typed values. The constructor fills the frequency and Q tables once from
 * comma-separated texts, and every index lookup and clamp below reads those tables. Gain needs no
 * table: it is a linear code in tenths of a decibel around 250. ParseTagAddr turns a block and an
 * offset into the address block × 256 + offset.
 */
#include "model/ValueScales.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace brelix {

const std::string_view kFreqTableText =
    "17,19.7,20.1,20.5,20.9,21.3,21.7,22.1,22.5,23.0,23.4,23.9,24.3,24.8,25.3,25.8,26.3,26.8,27.3,"
    "27.8,28.4,28.9,29.5,30.1,30.7,31.3,31.9,32.5,33.1,33.8,34.4,35.1,35.8,36.5,37.2,37.9,38.6,"
    "39.4,40.1,40.9,41.7,42.5,43.4,44.2,45.1,45.9,46.8,47.7,48.7,49.6,50.6,51.6,52.6,53.6,54.6,"
    "55.7,56.8,57.9,59.0,60.1,61.3,62.5,63.7,65.0,66.2,67.5,68.8,70.2,71.5,72.9,74.3,75.8,77.2,"
    "78.7,80.3,81.8,83.4,85.0,86.7,88.4,90.1,91.9,94,95,97,99,101,103,105,107,109,111,114,116,118,"
    "120,123,125,127,130,132,135,138,140,143,146,149,152,154,157,161,164,167,170,173,177,180,184,"
    "187,191,195,198,202,206,210,214,218,223,227,231,236,241,245,250,255,260,265,270,275,281,286,"
    "292,297,303,309,315,321,327,334,340,347,354,360,367,375,382,389,397,405,412,420,429,437,445,"
    "454,463,472,481,490,500,510,520,530,540,551,561,572,583,595,606,618,630,642,655,667,680,694,"
    "707,721,735,749,764,779,794,809,825,841,857,874,891,908,926,944,962,981,1000,1020,1040,1060,"
    "1080,1100,1120,1140,1170,1190,1210,1240,1260,1280,1310,1330,1360,1390,1410,1440,1470,1500,"
    "1530,1560,1590,1620,1650,1680,1710,1750,1780,1820,1850,1890,1920,1960,2000,2040,2080,2120,"
    "2160,2200,2240,2290,2330,2380,2420,2470,2520,2570,2620,2670,2720,2770,2830,2880,2940,3000,"
    "3050,3110,3170,3240,3300,3360,3430,3500,3560,3630,3700,3780,3850,3920,4000,4080,4160,4240,"
    "4320,4400,4490,4580,4670,4760,4850,4940,5040,5140,5240,5340,5440,5550,5660,5770,5880,5990,"
    "6110,6230,6350,6470,6600,6730,6860,6990,7130,7270,7410,7550,7700,7850,8000,8160,8310,8480,"
    "8640,8810,8980,9150,9330,9510,9700,9890,10100,10300,10500,10700,10900,11100,11300,11500,"
    "11800,12000,12200,12500,12700,12900,13200,13500,13700,14000,14300,14500,14800,15100,15400,"
    "15700,16000,16300,16600,17000,17300,17600,18000,18300,18700,19000,19400,19800,20200,20220";

const std::string_view kQTableText =
    "40,42,45,47,50,53,56,59,63,67,71,75,79,84,89,94,100,106,112,119,126,130,140,150,160,170,180,"
    "190,200,210,220,240,250,270,280,300,320,340,360,380,400,420,450,480,500,530,570,600,630,670,"
    "710,760,800,850,900,950,1010,1070,1130,1200,1270,1350,1400,1500,1600,1700,1800,1900,2000,"
    "2100,2300,2400,2500,2700,2900,3000,3200,3400,3600,3800,4000,4300,4500,4800,5100,5400,5700,"
    "6000,6400,6800,7200,7600,8100,8500,9100,9600,10200,10800,11400,12100,12800";

namespace {

// Each field becomes one number, and a field that does not parse becomes 0.0. Because the loop
// runs while pos <= size, empty text yields one 0 and a trailing comma yields an extra 0.
std::vector<double> SplitNumbers(std::string_view text) {
  std::vector<double> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) comma = text.size();
    out.push_back(ParseNumber(text.substr(pos, comma - pos)).value_or(0.0));
    pos = comma + 1;
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string FormatFixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc{}) return {};
  return std::string(buf, res.ptr);
}

}  // namespace

// std::nearbyint follows the current rounding mode, so halves go to even only in the default mode:
// 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t RoundHalfEven(double x) { return static_cast<std::int32_t>(std::nearbyint(x)); }

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // At least one digit must follow the prefix, so "&H1F" gives 31. "&H" alone falls through and
  // then fails the digit check below.
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    std::string_view digits = text.substr(2);
    std::uint64_t v = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (res.ec != std::errc{} || res.ptr != digits.data() + digits.size()) return std::nullopt;
    return static_cast<double>(v);
  }
  bool negative = false;
  // The sign is taken off here and put back at the end, so " -2.5 " gives -2.5 and "+.5" gives
  // 0.5.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits or a point may open the number: this keeps out "inf", "nan"
  // and a second sign, which from_chars would otherwise take.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
    return std::nullopt;
  double v = 0;
  // Exponents are accepted, so "1e3" gives 1000. Trailing text, or a value out of range for a
  // double, gives nullopt.
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ec != std::errc{} || res.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return negative ? -v : v;
}

ValueScales::ValueScales() { Build(); }

void ValueScales::Build() {
  // Both tables are cleared first, so indexes past the end of each text stay 0.
  FreqTable.fill(0.0f);
  QTable.fill(0.0f);
  std::vector<double> freqs = SplitNumbers(kFreqTableText);
  for (std::size_t i = 0; i < freqs.size() && i < FreqTable.size(); ++i)
    FreqTable[i] = static_cast<float>(freqs[i]);
  std::vector<double> qs = SplitNumbers(kQTableText);
  for (std::size_t i = 0; i < qs.size() && i < QTable.size(); ++i)
    QTable[i] = static_cast<float>(qs[i] / 100.0);
}

std::int32_t ValueScales::FreqToIndex(float hertz) const {
  // Exact values are recognised first; they give what the scan gives.
  if (hertz == 10.0f) return 0;
  if (hertz == 19.7f) return 1;
  if (hertz == 321.0f) return 146;
  if (hertz == 334.0f) return 148;
  if (hertz == 6110.0f) return 299;
  if (hertz == 20200.0f) return 361;
  if (hertz == 20220.0f) return 362;
  // The scan rounds up to the next table entry. 5900 Hz is not in the table, so it maps to the
  // index of 5990, the first entry at or above it. Anything above 20220 Hz gives kFreqIndexMax.
  for (int i = 0; i <= kFreqIndexMax; ++i)
    if (hertz <= FreqTable[i]) return i;
  return kFreqIndexMax;
}

// Uses the same round-up search: 0.41 maps to index 1 (0.42), anything up to 0.40 maps to 0, and
// anything above 128.00 maps to kQIndexMax.
std::int32_t ValueScales::QToIndex(float q) const {
  for (int i = 0; i <= kQIndexMax; ++i)
    if (q <= QTable[i]) return i;
  return kQIndexMax;
}

float ValueScales::FreqAt(std::int32_t index) const {
  return index >= 0 && index < kTableSize ? FreqTable[index] : 0.0f;
}

float ValueScales::QAt(std::int32_t index) const {
  return index >= 0 && index < kTableSize ? QTable[index] : 0.0f;
}

// One code step is 0.1 dB: code 250 gives "0.0", 10 gives "-24.0" and 255 gives "0.5".
std::string ValueScales::GainCodeToText(std::int64_t code) {
  return FormatFixed((static_cast<double>(code) - 250.0) / 10.0, 1);
}

std::optional<std::int32_t> ValueScales::TextToGainCode(std::string_view text) {
  std::optional<double> d = ParseNumber(text);
  if (!d || std::fabs(*d) > static_cast<double>(FLT_MAX)) return std::nullopt;
  float x = static_cast<float>(*d);
  // The code is worked out in float and then rounded half to even. "-3.5" gives 215, and "1.25"
  // gives 262.5, which rounds to 262.
  float code = x * 10.0f + 250.0f;
  double rounded = std::nearbyint(static_cast<double>(code));
  if (!std::isfinite(rounded) || rounded > std::numeric_limits<std::int32_t>::max() ||
      rounded < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

// An index outside the table reads as Q 0, which gives "0.00".
std::string ValueScales::QIndexToText(std::int32_t index) const {
  return FormatFixed(static_cast<double>(QAt(index)), 2);
}

// Changes v in place and returns it. 100 goes up to 101 and is pulled back to 100, and any value
// above 100 also drops to 100. The guard keeps the increment from overflowing.
std::int32_t ValueScales::IncIndexTo100(std::int32_t& v) {
  if (v < std::numeric_limits<std::int32_t>::max()) v = v + 1;
  if (v >= 101) v = 100;
  return v;
}

std::int32_t ValueScales::DecIndexTo0(std::int32_t& v) {
  if (v >= 1) v = v - 1;
  return v;
}

std::int32_t ValueScales::ClampGainCode(std::int32_t v) {
  return v < kGainCodeMin ? kGainCodeMin : (v > kGainCodeMax ? kGainCodeMax : v);
}

std::int32_t ValueScales::ClampFreqIndex(std::int32_t v, bool isFilter, int selectedKind,
                                         int currentPage) const {
  // The default range runs from 19.7 Hz to 20200 Hz. Kind 2 (the high-pass kind of ParamKind) gets
  // 10 to 303 Hz. Kind 3 (low-pass) gets at most 303 Hz on page 7, 5900 to 20220 Hz on pages 1 and
  // 2, and at least 5900 Hz on page 3. Each bound is the index FreqToIndex finds for that
  // frequency.
  std::int32_t lo = FreqToIndex(19.7f);
  std::int32_t hi = FreqToIndex(20200.0f);
  if (isFilter) {
    if (selectedKind == 2) {
      lo = FreqToIndex(10.0f);
      hi = FreqToIndex(303.0f);
    } else if (selectedKind == 3) {
      if (currentPage == 7) {
        hi = FreqToIndex(303.0f);
      } else if (currentPage == 1 || currentPage == 2) {
        lo = FreqToIndex(5900.0f);
        hi = FreqToIndex(20220.0f);
      } else if (currentPage == 3) {
        lo = FreqToIndex(5900.0f);
      }
    }
  }
  return v < lo ? lo : (v > hi ? hi : v);
}

std::int32_t ValueScales::ClampQIndex(std::int32_t v) {
  return v < 0 ? 0 : (v > kQIndexMax ? kQIndexMax : v);
}

std::int32_t ValueScales::ClampShelfQIndex(std::int32_t v) {
  return v < 0 ? 0 : (v > kShelfQIndexMax ? kShelfQIndexMax : v);
}

std::optional<std::int32_t> ValueScales::ParseTagAddr(std::string_view tag) {
  // An empty tag, or one without exactly three fields, gives -1, and the first field is never
  // read. For example, "EQ,1,&H10" gives 256 + 16 = 272.
  if (tag.empty()) return -1;
  std::string_view fields[3];
  int count = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t comma = tag.find(',', pos);
    std::string_view field =
        tag.substr(pos, comma == std::string_view::npos ? tag.npos : comma - pos);
    if (count < 3) fields[count] = field;
    ++count;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (count != 3) return -1;
  std::optional<double> block = ParseNumber(fields[1]);
  std::optional<double> offset = ParseNumber(fields[2]);
  if (!block || !offset) return std::nullopt;
  constexpr double kLimit = 2147483647.0;
  // The block is rounded before it is scaled, but the offset only in the sum, so "x,2.4,5" gives 2
  // × 256 + 5 = 517. The two range checks keep both the product and the sum within 32 bits before
  // the cast.
  double blockInt = std::nearbyint(*block);
  if (std::fabs(blockInt) * 256.0 > kLimit) return std::nullopt;
  double sum = std::nearbyint(blockInt * 256.0 + *offset);
  if (!std::isfinite(sum) || sum > kLimit || sum < -kLimit - 1.0) return std::nullopt;
  return static_cast<std::int32_t>(sum);
}

}  // namespace brelix
