/*
 * Tests FilterCalc's biquad designs: its constants, normalisation and output scaling, the identity
 * at zero gain, the magnitudes at corners and centres, stability of steep shelves with large cuts,
 * and the floored shelf alpha. SectionDb evaluates a section's magnitude at 48 kHz on its own, so
 * the checks do not rely on the code under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "curve/FilterCalc.h"

namespace brelix {
namespace {

using namespace FilterCalc;

constexpr double kFs = 48000.0;

// Returns 20 log10 |H| with H = (b0 + b1 z1 + b2 z2) / (1 + a1 z1 + a2 z2), where z1 = e^(-j 2π f
// / fs). This assumes a0 is already 1. At f = 12 kHz, z1 = -j and z2 = -1.
double SectionDb(const FilterCoefs& c, double f) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f / kFs);
  const std::complex<double> z2 = z1 * z1;
  return 20.0 *
         std::log10(std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2)));
}

TEST(FilterCalc, OmegaUsesTheProgramsTwoPi) {
  EXPECT_NEAR(CalcOmega(1000, kFs), 0.1308996917, 1e-10);
  // CalcOmega uses 6.2831852 for 2π. 1000 × 6.2831852 / 48000 = 0.13089969166…, and the exact
  // equality pins that constant.
  EXPECT_EQ(CalcOmega(1000, kFs), 1000 * 6.2831852 / 48000);
  EXPECT_DOUBLE_EQ(DbToAmplitude(20), 10.0);
  // DbToShelfA(40) = 10 means A = 10^(dB / 40).
  EXPECT_DOUBLE_EQ(DbToShelfA(40), 10.0);
}

TEST(FilterCalc, EveryDesignIsNormalisedAndScaledByG) {
  // The third argument is an output gain in dB; G = 10^(6/20) ≈ 1.995.
  const FilterCoefs designs[] = {
      Peaking_Coefs(1000, kFs, 6, 1.0, 3),   LowShelf_Coefs(200, kFs, 6, 0.7, -5),
      HighShelf_Coefs(5000, kFs, 6, 1.5, 4), LowPass_Bessel12(800, kFs, 6),
      LowPass_Butter12(800, kFs, 6),         HighPass_Bessel12(80, kFs, 6),
      HighPass_Butter12(80, kFs, 6)};
  const FilterCoefs unscaled[] = {
      Peaking_Coefs(1000, kFs, 0, 1.0, 3),   LowShelf_Coefs(200, kFs, 0, 0.7, -5),
      HighShelf_Coefs(5000, kFs, 0, 1.5, 4), LowPass_Bessel12(800, kFs, 0),
      LowPass_Butter12(800, kFs, 0),         HighPass_Bessel12(80, kFs, 0),
      HighPass_Butter12(80, kFs, 0)};
  const double G = std::pow(10.0, 6.0 / 20.0);
  for (int i = 0; i < 7; ++i) {
    const FilterCoefs& c = designs[i];
    const FilterCoefs& u = unscaled[i];
    // Each design divides through by a0 and applies G to the numerator only, so the poles do not
    // depend on the output gain.
    EXPECT_EQ(c.a0, 1.0) << i;
    EXPECT_NEAR(c.b0, u.b0 * G, 1e-12) << i;
    EXPECT_NEAR(c.b1, u.b1 * G, 1e-12) << i;
    EXPECT_NEAR(c.b2, u.b2 * G, 1e-12) << i;
    EXPECT_EQ(c.a1, u.a1) << i;
    EXPECT_EQ(c.a2, u.a2) << i;
    // The cookbook sign: a1 = -2 cos(w0) / a0 is negative below fs / 4.
    EXPECT_LT(c.a1, 0.0) << i;
  }
}

TEST(FilterCalc, ZeroGainShapesAreTheIdentity) {
  // At 0 dB the numerator equals the denominator, so H = 1 at every frequency. Shelves are held to
  // 1e-15 rather than exact equality.
  const FilterCoefs p = Peaking_Coefs(1000, kFs, 0, 4.0, 0);
  EXPECT_EQ(p.b0, 1.0);
  EXPECT_EQ(p.b1, p.a1);
  EXPECT_EQ(p.b2, p.a2);
  for (double s : {0.4, 0.71, 1.0, 1.5, 2.0}) {
    for (const FilterCoefs& c :
         {LowShelf_Coefs(300, kFs, 0, s, 0), HighShelf_Coefs(3000, kFs, 0, s, 0)}) {
      EXPECT_NEAR(c.b0, 1.0, 1e-15) << s;
      EXPECT_NEAR(c.b1, c.a1, 1e-15) << s;
      EXPECT_NEAR(c.b2, c.a2, 1e-15) << s;
    }
  }
}

TEST(FilterCalc, PassSectionsAtTheirCorner) {
  // -3.0103 dB is 10 log10(1/2): the Butterworth corner lands exactly at the design frequency.
  EXPECT_NEAR(SectionDb(LowPass_Butter12(1000, kFs, 0), 1000), -3.0103, 1e-3);
  EXPECT_NEAR(SectionDb(HighPass_Butter12(1000, kFs, 0), 1000), -3.0103, 1e-3);
  // Bessel, Q = 1/sqrt(3): |H|^2 = Q^2 at the corner, 10 log10(1/3).
  EXPECT_NEAR(SectionDb(LowPass_Bessel12(1000, kFs, 0), 1000), -4.7712, 1e-3);
  EXPECT_NEAR(SectionDb(HighPass_Bessel12(1000, kFs, 0), 1000), -4.7712, 1e-3);
  // Far into the passband the sections are flat; the high-pass near 20 kHz gets the looser 1e-2.
  EXPECT_NEAR(SectionDb(LowPass_Butter12(1000, kFs, 0), 20), 0.0, 1e-3);
  EXPECT_NEAR(SectionDb(HighPass_Butter12(1000, kFs, 0), 20000), 0.0, 1e-2);
}

TEST(FilterCalc, PeakingAndShelvesReachTheirGain) {
  // A peaking section reaches its full gain at its centre. A shelf reaches it far from its corner
  // and half of it, in dB, at the corner (-4.5 for -9).
  EXPECT_NEAR(SectionDb(Peaking_Coefs(1000, kFs, 0, 1.0, 6), 1000), 6.0, 1e-6);
  EXPECT_NEAR(SectionDb(LowShelf_Coefs(200, kFs, 0, 1.0, -9), 20), -9.0, 0.05);
  EXPECT_NEAR(SectionDb(LowShelf_Coefs(200, kFs, 0, 1.0, -9), 200), -4.5, 1e-6);
  EXPECT_NEAR(SectionDb(HighShelf_Coefs(2000, kFs, 0, 1.0, 9), 20000), 9.0, 0.05);
  EXPECT_NEAR(SectionDb(HighShelf_Coefs(2000, kFs, 0, 1.0, 9), 2000), 4.5, 1e-6);
}

// Slope 2.00 with -24 dB leaves the cookbook's square root negative; the
// section must stay stable (poles inside the unit circle) and its curve
// finite and bounded.
TEST(FilterCalc, SteepShelfWithLargeGainStaysBounded) {
  for (double f : {20.0, 1000.0, 16000.0}) {
    // At slope 2, (A + 1/A)(1/S - 1) + 2 turns negative once A + 1/A exceeds 4, near -22.88 dB. So
    // -22.9 lies just past that point, while +12 stays defined.
    for (double dB : {-24.0, -23.0, -22.9, 12.0}) {
      for (const FilterCoefs& c :
           {LowShelf_Coefs(f, kFs, 0, 2.0, dB), HighShelf_Coefs(f, kFs, 0, 2.0, dB)}) {
        for (double v : {c.b0, c.b1, c.b2, c.a1, c.a2}) ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(std::fabs(c.a2), 1.0) << f << " " << dB;  // |pole|^2 = a2
        // A 1% geometric sweep from 10 Hz to 22 kHz, about 774 points.
        for (double x = 10; x < 22000; x *= 1.01) {
          const double m = SectionDb(c, x);
          ASSERT_TRUE(std::isfinite(m));
          ASSERT_LT(std::fabs(m), 80.0) << f << " " << dB << " at " << x;
        }
      }
    }
  }
}

TEST(FilterCalc, ShelfAlphaFollowsTheCookbookWhereDefined) {
  const double w0 = CalcOmega(1000, kFs);
  const double A = DbToShelfA(-6);
  // At S = 1 the term (1/S - 1) vanishes, leaving sqrt(2). At S = 0.5 it is 1, leaving sqrt(A +
  // 1/A + 2).
  EXPECT_DOUBLE_EQ(ShelfAlpha(w0, A, 1.0), std::sin(w0) / 2 * std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(ShelfAlpha(w0, A, 0.5), std::sin(w0) / 2 * std::sqrt((A + 1 / A) + 2));
  // Floored, not zero: the poles stay off the unit circle.
  EXPECT_GT(ShelfAlpha(w0, DbToShelfA(-24), 2.0), 0.0);
  EXPECT_DOUBLE_EQ(ShelfAlpha(w0, DbToShelfA(-24), 2.0),
                   std::sin(w0) / 2 * std::sqrt(kShelfExprFloor));
}

}  // namespace
}  // namespace brelix
