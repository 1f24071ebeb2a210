#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/ValueScales.h"

namespace brelix {

// How a slider's integer position becomes the number the processor stores
// and the text the slider shows, by ValueType (0..15; anything else maps to
// 0 and shows the position).
class ScrollBarValueMap {
 public:
  explicit ScrollBarValueMap(const ValueScales& scales) : scales_(scales) {}

  // The stored number for position p, in single precision.
  static float ValueOf(std::int32_t valueType, std::int32_t p);
  // The position for a written value, as a real number, before it is
  // limited to the range and rounded. A non-finite value gives 0.
  static double PositionOf(std::int32_t valueType, double v);
  // The text shown for position p; nothing when the position names a
  // frequency past the end of the table.
  std::optional<QString> Text(std::int32_t valueType, std::int32_t p) const;

  // A frequency index as the shortest text of its table entry; nothing for
  // an index outside the table.
  std::optional<QString> FreqText(std::int64_t index) const;

  // Real to integer, halves to even, with the value first limited to
  // [lo, hi] (NaN gives lo), so no conversion can overflow.
  static std::int32_t RoundClamped(double v, std::int32_t lo, std::int32_t hi);

 private:
  const ValueScales& scales_;
};

}  // namespace brelix
