#pragma once

#include <cstdint>

namespace brelix {

// Booleans kept in parameter slots and preset files are 16-bit, True = -1.
using VbBool = std::int16_t;
inline constexpr VbBool kTrue = -1;
inline constexpr VbBool kFalse = 0;
inline constexpr VbBool ToVbBool(bool b) { return b ? kTrue : kFalse; }

enum ParamKind : std::uint8_t {
  kKindPlain = 0,
  kKindEqBand = 1,
  kKindHighPass = 2,
  kKindLowPass = 3,
};

enum BandShape : std::uint8_t {
  kShapePeaking = 0,
  kShapeLowShelf = 1,
  kShapeHighShelf = 2,
};

// One parameter in one slot. Field order is the preset file's record order.
struct ParamSlot {
  std::uint8_t Kind = 0;
  std::int32_t Value = 0;
  std::uint8_t QType = 0;
  std::int32_t Freq = 0;
  std::int32_t Gain = 0;
  std::int32_t Q = 0;
  std::int32_t SQ = 0;
  VbBool Used = kFalse;
  VbBool PerMode = kFalse;
  VbBool Bypass = kFalse;

  friend bool operator==(const ParamSlot&, const ParamSlot&) = default;
};

}  // namespace brelix
