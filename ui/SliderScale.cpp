/*
 * Maps slider positions to stored values and back by value type, as fixed offsets, a reversal at
 * 400 or a doubled step above 100. PositionFromValue inverts ValueFromPosition for each type, then
 * clamps to the slider's range and rounds.
 */
#include "ui/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace brelix {

double SliderScale::ValueFromPosition(int valueType, int p) {
  switch (valueType) {
    case 0:
    case 8:
    case 11:
    case 13:
    case 14:
      return p;
    case 1:
    case 4:
    case 5:
    case 7:
      return p + 1;
    case 2:
    case 12:
      // Reversed: position 0 gives 400, position 400 gives 0.
      return 400 - p;
    case 3:
    case 15:
      return p + 10;
    case 6:
      return p + 298;
    case 9:
      return p + 25;
    case 10:
      // Position 150 gives (150 - 100) * 2 + 100 = 200; below 100 the value equals the position.
      return p < 100 ? p : (p - 100) * 2 + 100;
    default:
      // Unknown value types give 0 both ways.
      return 0;
  }
}

int SliderScale::PositionFromValue(int valueType, int maxValue, double v) {
  double p = 0;
  switch (valueType) {
    case 0:
    case 8:
    case 11:
    case 13:
    case 14:
      p = v;
      break;
    case 1:
    case 4:
    case 5:
    case 7:
      p = v - 1;
      break;
    case 2:
    case 12:
      p = 400 - v;
      break;
    case 3:
    case 15:
      p = v - 10;
      break;
    case 6:
      p = v - 298;
      break;
    case 9:
      p = v - 25;
      break;
    case 10:
      // Above 100 a step is two percent; the remainder of the halving is
      // dropped.
      p = v < 100 ? v : std::trunc(std::nearbyint(v - 100) / 2) + 100;
      break;
    default:
      p = 0;
  }
  // The maximum is at least 1: value 250 on type 10 maps to 175, and a maxValue of 160 cuts it to
  // 160.
  p = std::min<double>(p, std::max(maxValue, 1));
  p = std::max(p, 0.0);
  return static_cast<int>(std::nearbyint(p));
}

}  // namespace brelix
