#pragma once

#include <cstdint>

namespace brelix {

// What the main window tells the curve engine about what it shows.
struct CurveContext {
  std::int32_t CurrentPage = 0;    // 0..7
  std::int32_t EffectEQGroup = 0;  // page 3: 0 Echo EQ, 1 Rev EQ, 2 Eff EQ
};

}  // namespace brelix
