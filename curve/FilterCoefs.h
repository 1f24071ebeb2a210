#pragma once

namespace brelix {

// One second-order section, already divided by its a0:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// a1 and a2 keep the cookbook's sign.
struct FilterCoefs {
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double a0 = 1.0;
};

}  // namespace brelix
