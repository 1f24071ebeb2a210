#pragma once

#include "curve/FilterCoefs.h"

// Design of single biquad sections (Audio EQ Cookbook forms). Pure
// functions: f is the centre, shelf midpoint or corner in Hz, fs the sample
// rate, g an overall gain in dB on the numerator, dB the peak or shelf gain.
namespace brelix::FilterCalc {

// The program's own two pi; the curve must match what the processor's
// editor always drew, so it is not M_PI * 2.
inline constexpr double kTwoPi = 6.2831852;
inline constexpr double kCurveSampleRate = 48000.0;

// The shelf-slope expression (A + 1/A)(1/S - 1) + 2 is 1/Q^2 of the shelf.
// Slopes above 1 with large gains drive it to or below 0, which puts the
// poles on the unit circle; it is kept at or above the value of the
// sharpest Q the console offers (128) so such a shelf stays a finite,
// bounded resonance.
inline constexpr double kShelfExprFloor = 1.0 / (128.0 * 128.0);

double DbToAmplitude(double dB);
double CalcOmega(double f, double fs);
double CalcAlpha(double w0, double Q);
double DbToShelfA(double dB);
double ShelfAlpha(double w0, double A, double S);

FilterCoefs Peaking_Coefs(double f, double fs, double g, double Q, double dB);
FilterCoefs LowShelf_Coefs(double f, double fs, double g, double S, double dB);
FilterCoefs HighShelf_Coefs(double f, double fs, double g, double S, double dB);
FilterCoefs LowPass_Bessel12(double f, double fs, double g);
FilterCoefs LowPass_Butter12(double f, double fs, double g);
FilterCoefs HighPass_Bessel12(double f, double fs, double g);
FilterCoefs HighPass_Butter12(double f, double fs, double g);

}  // namespace brelix::FilterCalc
