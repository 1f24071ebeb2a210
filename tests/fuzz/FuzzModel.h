#pragma once

#include <cstdint>

#include "model/GlobalValue.h"
#include "tests/fuzz/FuzzInput.h"

namespace brelix::fuzz {

// One console model with its defaults, built once per fuzzing process.
inline GlobalValue& SharedModel() {
  static GlobalValue* gv = [] {
    auto* g = new GlobalValue;
    g->ResetToDefaults();
    return g;
  }();
  return *gv;
}

// The largest values a target writes into the numeric fields (the smallest
// is always -10): a little past what each consumer must handle.
struct FieldRanges {
  std::int32_t value;
  std::int32_t freq;
  std::int32_t gain;
  std::int32_t q;
  std::int32_t sq;
};

// Writes one field of a slot, chosen by field, from the input.
inline void WriteField(ParamSlot& p, std::uint8_t field, Input& in, const FieldRanges& r) {
  switch (field % 9) {
    case 0:
      p.Kind = in.Byte() % 5;
      break;
    case 1:
      p.Value = in.Int(-10, r.value);
      break;
    case 2:
      p.QType = in.Byte();
      break;
    case 3:
      p.Freq = in.Int(-10, r.freq);
      break;
    case 4:
      p.Gain = in.Int(-10, r.gain);
      break;
    case 5:
      p.Q = in.Int(-10, r.q);
      break;
    case 6:
      p.SQ = in.Int(-10, r.sq);
      break;
    case 7:
      p.Bypass = static_cast<VbBool>(in.U16());
      break;
    case 8:
      p.PerMode = static_cast<VbBool>(in.U16());
      break;
  }
}

}  // namespace brelix::fuzz
