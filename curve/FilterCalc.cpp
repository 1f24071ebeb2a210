/*
 * Designs one normalised biquad per shape. Each designer derives w0, cos w0, alpha and the gain
 * factors, then passes raw numerator and denominator terms to Normalise, which scales by the
 * overall gain and divides by a0. The pass shapes share one form whose k fixes the section's Q,
 * and both shelves share one form mirrored by a sign.
 */
#include "curve/FilterCalc.h"

#include <cmath>

namespace brelix::FilterCalc {
namespace {

// Steps 2 to 4 shared by every shape: numerator scaled by G, everything
// divided by the shape's a0, a0 stored as exactly 1.
FilterCoefs Normalise(double G, double b0, double b1, double b2, double a0, double a1, double a2) {
  FilterCoefs c;
  c.b0 = b0 * G / a0;
  c.b1 = b1 * G / a0;
  c.b2 = b2 * G / a0;
  c.a1 = a1 / a0;
  c.a2 = a2 / a0;
  c.a0 = 1.0;
  return c;
}

FilterCoefs LowPass(double f, double fs, double g, double k) {
  const double w0 = CalcOmega(f, fs);
  const double G = DbToAmplitude(g);
  const double c = std::cos(w0);
  // Equal to sin(w0) / (2Q) with Q = 1/sqrt(k): k = 2 gives Q about 0.707, k = 3 about 0.577.
  const double alpha = std::sin(w0) / (2.0 / std::sqrt(k));
  return Normalise(G, (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c,
                   1.0 - alpha);
}

FilterCoefs HighPass(double f, double fs, double g, double k) {
  const double w0 = CalcOmega(f, fs);
  const double G = DbToAmplitude(g);
  const double c = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 / std::sqrt(k));
  return Normalise(G, (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c,
                   1.0 - alpha);
}

}  // namespace

// Amplitude ratio: 20 dB gives 10, 0 dB gives exactly 1.
double DbToAmplitude(double dB) { return std::pow(10.0, dB / 20.0); }

// Radians per sample: 1000 Hz at 48000 Hz gives about 0.1309.
double CalcOmega(double f, double fs) { return f * kTwoPi / fs; }

// Q + Q is 2Q; a Q of 1 gives sin(w0) / 2.
double CalcAlpha(double w0, double Q) { return std::sin(w0) / (Q + Q); }

// Square root of the amplitude ratio, as the peaking and shelf forms need: 12 dB gives about
// 1.995.
double DbToShelfA(double dB) { return std::pow(10.0, dB / 40.0); }

double ShelfAlpha(double w0, double A, double S) {
  // With S = 1 the expression is 2 at any gain; A = 4 (24 dB) with S = 2 gives 4.25 * -0.5 + 2 =
  // -0.125, raised to the floor.
  double expr = (A + 1.0 / A) * (1.0 / S - 1.0) + 2.0;
  // A NaN expression (from a non-finite gain) passes through; the response
  // drops such a section as not finite.
  if (expr < kShelfExprFloor) expr = kShelfExprFloor;
  return std::sin(w0) / 2.0 * std::sqrt(expr);
}

FilterCoefs Peaking_Coefs(double f, double fs, double g, double Q, double dB) {
  const double w0 = CalcOmega(f, fs);
  const double G = DbToAmplitude(g);
  const double c = std::cos(w0);
  const double alpha = CalcAlpha(w0, Q);
  const double A = DbToShelfA(dB);
  // At 0 dB, A = 1 makes numerator and denominator equal: a flat section.
  return Normalise(G, 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c,
                   1.0 - alpha / A);
}

namespace {

// The high shelf is the low shelf mirrored in frequency: cos(w0) and the
// odd terms change sign (side = +1 low, -1 high; exact in floating point).
FilterCoefs Shelf_Coefs(double f, double fs, double g, double S, double dB, double side) {
  const double w0 = CalcOmega(f, fs);
  const double G = DbToAmplitude(g);
  const double c = side * std::cos(w0);
  const double A = DbToShelfA(dB);
  const double sA = std::sqrt(A);
  const double alpha = ShelfAlpha(w0, A, S);
  return Normalise(G, A * ((A + 1.0) - (A - 1.0) * c + 2.0 * sA * alpha),
                   side * 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                   A * ((A + 1.0) - (A - 1.0) * c - 2.0 * sA * alpha),
                   (A + 1.0) + (A - 1.0) * c + 2.0 * sA * alpha,
                   side * -2.0 * ((A - 1.0) + (A + 1.0) * c),
                   (A + 1.0) + (A - 1.0) * c - 2.0 * sA * alpha);
}

}  // namespace

FilterCoefs LowShelf_Coefs(double f, double fs, double g, double S, double dB) {
  return Shelf_Coefs(f, fs, g, S, dB, 1.0);
}

FilterCoefs HighShelf_Coefs(double f, double fs, double g, double S, double dB) {
  return Shelf_Coefs(f, fs, g, S, dB, -1.0);
}

// k = 3 for the Bessel names, 2 for the Butter names.
FilterCoefs LowPass_Bessel12(double f, double fs, double g) { return LowPass(f, fs, g, 3.0); }
FilterCoefs LowPass_Butter12(double f, double fs, double g) { return LowPass(f, fs, g, 2.0); }
FilterCoefs HighPass_Bessel12(double f, double fs, double g) { return HighPass(f, fs, g, 3.0); }
FilterCoefs HighPass_Butter12(double f, double fs, double g) { return HighPass(f, fs, g, 2.0); }

}  // namespace brelix::FilterCalc
