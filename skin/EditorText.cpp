/*
 * Turns the text typed into a band editor row into a clamped table index. The text is parsed once;
 * each row maps the number through its own scale, or uses the row's neutral input when parsing
 * fails, and reports whether a number was found.
 */
#include "skin/EditorText.h"

#include <algorithm>
#include <cfloat>
#include <optional>

namespace brelix {
namespace {
// Past single precision a typed number only keeps its sign.
float ToFloat(double v) {
  // Clamping before narrowing keeps the float finite: 1e300 becomes FLT_MAX instead of overflowing
  // to infinity.
  return static_cast<float>(
      std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
}  // namespace

EditorEntry EditorTextToIndex(EditorRow row, std::string_view text, const ValueScales& scales,
                              bool shelf) {
  const std::optional<double> number = ParseNumber(text);
  switch (row) {
    case EditorRow::kGain: {
      std::int32_t code = kGainCodeZero;
      if (number) {
        const std::optional<std::int32_t> c = ValueScales::TextToGainCode(text);
        // A number past any code keeps its sign.
        code = c ? *c : (*number < 0 ? kGainCodeMin : kGainCodeMax);
      }
      // Text that is no number keeps kGainCodeZero, so the result is that code less 10.
      return {ValueScales::ClampGainCode(code) - 10, number.has_value()};
    }
    case EditorRow::kFreq: {
      // Without a number the row falls back to 100 Hz.
      const float hertz = number ? ToFloat(*number) : 100.0f;
      return {scales.ClampFreqIndex(scales.FreqToIndex(hertz), false, -1, 0), number.has_value()};
    }
    case EditorRow::kQ:
      // kQ leaves the switch to share the tail below, as does any row value outside the three
      // enumerators.
      break;
  }
  // Without a number the Q row uses 0.7; shelf decides which clamp limits the index.
  const std::int32_t index = scales.QToIndex(number ? ToFloat(*number) : 0.7f);
  return {shelf ? ValueScales::ClampShelfQIndex(index) : ValueScales::ClampQIndex(index),
          number.has_value()};
}

}  // namespace brelix
