#pragma once

#include <cstdint>

namespace brelix {

// How a slider's position (0..MaxValue) maps to the number the processor
// stores, by ValueType. Used to check that the inventory's ranges hold the
// defaults, and by the stand-in slider until the skinned one is wired.
struct SliderScale {
  // Value of position p.
  static double ValueFromPosition(int valueType, int p);
  // Position for value v: mapped, limited to 0..maxValue, then rounded to
  // nearest with halves to even.
  static int PositionFromValue(int valueType, int maxValue, double v);
};

}  // namespace brelix
