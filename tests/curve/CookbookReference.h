/*
 * Builds biquad coefficient sets for peaking, shelving, low-pass and high-pass sections at a fixed
 * 48 kHz rate, and evaluates their magnitude in dB. The makers return unnormalised b0..a2.
 * MagnitudeDb divides the numerator polynomial by the denominator polynomial, so a0 never needs to
 * be 1.
 */
#pragma once

// An independent double-precision model of the curve: cookbook sections
// with the true pi, evaluated as |H(e^jw)| with complex arithmetic.

#include <cmath>
#include <complex>
#include <numbers>

namespace brelix::testref {

struct Biquad {
  double b0, b1, b2, a0, a1, a2;
};

// Angular frequency per sample at 48 kHz: 12000 Hz gives pi/2.
inline double Omega(double f) { return 2.0 * std::numbers::pi * f / 48000.0; }

inline Biquad Peaking(double f, double q, double dB) {
  // A is the square root of the linear gain: 6 dB gives 10^0.15, about 1.41. al sets the bandwidth
  // from q.
  const double w = Omega(f), A = std::pow(10.0, dB / 40.0), al = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  return {1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A};
}

inline Biquad Shelf(double f, double s, double dB, bool high) {
  const double w = Omega(f), A = std::pow(10.0, dB / 40.0), c = std::cos(w);
  // s is the shelf slope. At s = 1 the term (1/s - 1) vanishes and al becomes sin(w) / sqrt(2).
  const double al = std::sin(w) / 2.0 * std::sqrt((A + 1 / A) * (1 / s - 1) + 2);
  const double k = 2 * std::sqrt(A) * al;
  if (high)
    return {A * ((A + 1) + (A - 1) * c + k), -2 * A * ((A - 1) + (A + 1) * c),
            A * ((A + 1) + (A - 1) * c - k), (A + 1) - (A - 1) * c + k,
            2 * ((A - 1) - (A + 1) * c),     (A + 1) - (A - 1) * c - k};
  return {A * ((A + 1) - (A - 1) * c + k), 2 * A * ((A - 1) - (A + 1) * c),
          A * ((A + 1) - (A - 1) * c - k), (A + 1) + (A - 1) * c + k,
          -2 * ((A - 1) + (A + 1) * c),    (A + 1) + (A - 1) * c - k};
}

inline Biquad Pass(double f, double q, bool high) {
  const double w = Omega(f), c = std::cos(w), al = std::sin(w) / (2.0 * q);
  // At f = 0, c = 1, so b0 + b1 + b2 = 1 - 2 + 1 = 0: the high-pass has no DC gain.
  if (high) return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al};
  return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al};
}

// 1/sqrt(2) gives a Butterworth second-order section; 1/sqrt(3) gives a Bessel one.
inline constexpr double kButterQ = 0.70710678118654752;
inline constexpr double kBesselQ = 0.57735026918962576;

inline double MagnitudeDb(const Biquad& s, double f) {
  // z1 is e^(-jw), a unit delay on the unit circle, and z2 is two delays.
  const std::complex<double> z1 = std::polar(1.0, -Omega(f));
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (s.a0 + s.a1 * z1 + s.a2 * z2);
  return 20.0 * std::log10(std::abs(h));
}

}  // namespace brelix::testref
