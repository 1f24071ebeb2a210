#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelix {

inline constexpr int kTableSize = 501;      // indexes 0..500
inline constexpr int kFreqIndexMax = 362;   // 20220 Hz, low-pass off
inline constexpr int kFreqIndexMin = 0;     // 17 Hz, high-pass off
inline constexpr int kQIndexMax = 100;      // 128.00
inline constexpr int kShelfQIndexMax = 28;  // 2.00
inline constexpr int kGainCodeZero = 250;   // 0 dB
inline constexpr int kGainCodeMin = 10;     // -24.0 dB
inline constexpr int kGainCodeMax = 370;    // +12.0 dB

// Rounds to the nearest integer, halves to even. Only for values already
// known to fit in 32 bits.
std::int32_t RoundHalfEven(double x);

// Parses a number the way binding tags and typed values write them:
// decimal in the C locale, or hexadecimal with the prefix "&H". Surrounding
// spaces are allowed; inf, nan and empty text are not.
std::optional<double> ParseNumber(std::string_view text);

// The frequency and Q tables and every conversion between their indexes,
// gain codes and display texts.
class ValueScales {
 public:
  ValueScales();

  // Fills FreqTable and QTable from their constant texts.
  void Build();

  std::array<float, kTableSize> FreqTable{};
  std::array<float, kTableSize> QTable{};

  std::int32_t FreqToIndex(float hertz) const;
  std::int32_t QToIndex(float q) const;

  // Frequency or Q for an index; 0 for an index outside the table.
  float FreqAt(std::int32_t index) const;
  float QAt(std::int32_t index) const;

  static std::string GainCodeToText(std::int64_t code);
  // nullopt when the text is not a number or the code would not fit in 32
  // bits. No clamp to the edit range.
  static std::optional<std::int32_t> TextToGainCode(std::string_view text);
  std::string QIndexToText(std::int32_t index) const;

  static std::int32_t IncIndexTo100(std::int32_t& v);
  static std::int32_t DecIndexTo0(std::int32_t& v);

  static std::int32_t ClampGainCode(std::int32_t v);
  // selectedKind: Kind of the curve's selected band (0..3, or -1 for none);
  // currentPage: the page shown. Both only matter when isFilter is true.
  std::int32_t ClampFreqIndex(std::int32_t v, bool isFilter, int selectedKind,
                              int currentPage) const;
  static std::int32_t ClampQIndex(std::int32_t v);
  static std::int32_t ClampShelfQIndex(std::int32_t v);

  friend bool operator==(const ValueScales&, const ValueScales&) = default;

  // Address named by a three-field binding tag ("EQ,0,5" -> 5), -1 for a tag
  // that is not of that form, nullopt when a block or offset field is not a
  // number.
  static std::optional<std::int32_t> ParseTagAddr(std::string_view tag);
};

// The constant texts behind the tables.
extern const std::string_view kFreqTableText;
extern const std::string_view kQTableText;

}  // namespace brelix
