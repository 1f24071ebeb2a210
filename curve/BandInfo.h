#pragma once

#include <array>
#include <cstdint>

#include "curve/CurveSliders.h"
#include "model/ParamSlot.h"

namespace brelix {

inline constexpr int kMaxBands = 17;  // list positions 0..16

// One band of the curve: an equaliser band, a high-pass or a low-pass.
struct BandInfo {
  std::int32_t Freq = 0;   // frequency index: centre, or corner of a filter
  std::int32_t Value = 0;  // equaliser band: gain code; filter: filter type
  std::int32_t Q = 0;
  std::int32_t SQ = 0;
  std::int32_t QType = 0;  // 0 peaking, 1 low shelf, 2 high shelf
  std::int32_t Kind = 0;   // 1 equaliser band, 2 high-pass, 3 low-pass
  // Parameter address; for a filter pair the type parameter (the frequency
  // parameter is Addr + 1).
  std::int32_t Addr = 0;
  std::int32_t CtrlIndex = kNoSlider;  // bound slider
  VbBool IsPair = kFalse;
  VbBool Bypass = kFalse;
  VbBool Inactive = kFalse;  // hidden by the hide flags
  std::uint8_t Index = 0;    // own list position

  friend bool operator==(const BandInfo&, const BandInfo&) = default;
};

// The band list of the page shown: kMaxBands records and the count in use.
struct BandInfoList {
  std::array<BandInfo, kMaxBands> Bands{};
  std::int32_t Count = 0;
};

}  // namespace brelix
