#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curve/DrawWaves.h"
#include "curve/FilterCalc.h"
#include "curve/ResponseRows.h"
#include "curve/SectionKernel.h"
#include "model/GlobalValue.h"
#include "tests/curve/CookbookReference.h"

namespace brelix {
namespace {

// The band's response computed independently in double precision, with the
// cascades written out from the filter-type lists.
double ReferenceDb(const ValueScales& s, const BandInfo& b, int page, double f) {
  if (b.Bypass == kTrue) return 0.0;
  const double f0 = s.FreqTable[b.Freq];
  if (b.Kind == 1) {
    const double dB = (b.Value - 250) / 10.0;
    if (b.QType == 0) return testref::MagnitudeDb(testref::Peaking(f0, s.QTable[b.Q], dB), f);
    return testref::MagnitudeDb(testref::Shelf(f0, s.QTable[b.SQ], dB, b.QType == 2), f);
  }
  if (b.Freq == 0 || b.Freq == 362) return 0.0;
  int n = b.Value == 0 ? 1 : 2;
  double q = testref::kButterQ;
  if (page == 7) {
    const int subSections[] = {4, 2, 1, 2, 1};
    n = subSections[b.Value];
    if (b.Value >= 3) q = testref::kBesselQ;
  }
  return n * testref::MagnitudeDb(testref::Pass(f0, q, b.Kind == 2), f);
}

class RowsAtFreqs : public ::testing::Test {
 protected:
  RowsAtFreqs() { gv.InitParamTable(); }
  void Columns(std::vector<float> freqs) {
    freqs_ = freqs;
    rows.Resize(static_cast<int>(freqs.size()));
    rows.BuildSineCache(freqs);
  }
  BandInfo Eq(int freq, int gain, int q, int qtype = 0, int sq = 10) {
    BandInfo b;
    b.Kind = 1;
    b.Freq = freq;
    b.Value = gain;
    b.Q = q;
    b.SQ = sq;
    b.QType = qtype;
    return b;
  }
  BandInfo Filter(int kind, int freq, int type) {
    BandInfo b;
    b.Kind = kind;
    b.Freq = freq;
    b.Value = type;
    return b;
  }
  GlobalValue gv;
  ResponseRows rows;
  std::vector<float> freqs_;
};

TEST_F(RowsAtFreqs, ExamplesAgainstCookbook) {
  Columns({1000.0f, 2000.0f});
  struct Case {
    BandInfo band;
    int page;
    double at1k, at2k;
  } cases[] = {
      {Eq(205, 310, 16), 0, 6.000, 1.866},       // peaking 1 kHz +6 dB Q 1.00
      {Filter(3, 205, 0), 0, -3.010, -12.375},   // Butterworth low-pass
      {Filter(3, 205, 0), 7, -12.041, -49.500},  // Sub: four sections
      {Filter(2, 205, 1), 4, -6.021, -0.518},    // two Butterworth high-pass
      {Filter(3, 205, 3), 7, -9.542, -26.573},   // Sub: two Bessel sections
  };
  for (const Case& c : cases) {
    rows.CalcBandResponse(c.band, gv.Scales, c.page);
    EXPECT_NEAR(rows.BandResp(0, 0), c.at1k, 5e-4) << c.band.Kind << "/" << c.page;
    EXPECT_NEAR(rows.BandResp(0, 1), c.at2k, 5e-4) << c.band.Kind << "/" << c.page;
    EXPECT_NEAR(rows.BandResp(0, 0), ReferenceDb(gv.Scales, c.band, c.page, 1000), 1e-3);
    EXPECT_NEAR(rows.BandResp(0, 1), ReferenceDb(gv.Scales, c.band, c.page, 2000), 1e-3);
  }
}

TEST(CascadeFor, SubPageAndOtherPages) {
  const FilterCascade sub[] = {{4, false}, {2, false}, {1, false}, {2, true}, {1, true}, {1, true}};
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(CascadeFor(7, t).sections, sub[t].sections) << t;
    EXPECT_EQ(CascadeFor(7, t).bessel, sub[t].bessel) << t;
  }
  EXPECT_EQ(CascadeFor(7, -1).sections, 1);
  for (int page : {0, 1, 3, 4, 6}) {
    EXPECT_EQ(CascadeFor(page, 0).sections, 1);
    for (int t : {1, 2, 3, 4, -1}) EXPECT_EQ(CascadeFor(page, t).sections, 2);
    EXPECT_FALSE(CascadeFor(page, 3).bessel);
  }
}

// Worst difference between the band's row and the double model over the
// columns; low-pass rows only where they are inside the drawn gain range
// (single precision loses the far stop band near the top of the axis).
double WorstError(const ResponseRows& rows, int row, const ValueScales& s, const BandInfo& b,
                  int page, const std::vector<float>& f) {
  double worst = 0;
  for (int col = 0; col < rows.Columns(); ++col) {
    const double ref = ReferenceDb(s, b, page, f[col]);
    if (b.Kind == 3 && ref < -27.0) continue;
    worst = std::max(worst, std::fabs(rows.BandResp(row, col) - ref));
  }
  return worst;
}

std::vector<float> ColumnFreqs(const CurveGeometry& g) {
  std::vector<float> f;
  for (int col = 0; col < g.WaveColumns; ++col) f.push_back(g.XToFreq(col + 40));
  return f;
}

// Ordinary settings: centres and corners up to 10 kHz, Q up to 4.00, every
// slope whose shelf is well-defined, every gain of the edit range; the
// whole axis of a 3770-column picture.
TEST_F(RowsAtFreqs, OrdinarySettingsMatchTheDoubleModel) {
  CurveGeometry g;
  g.SetSize(3815, 400);
  const std::vector<float> f = ColumnFreqs(g);
  Columns(f);
  std::vector<BandInfo> bands;
  for (int freq = 1; freq <= 325; freq += 12)
    for (int gain : {10, 130, 245, 262, 310, 370})
      for (int q : {0, 10, 16, 28, 40}) bands.push_back(Eq(freq, gain, q));
  for (int freq = 1; freq <= 325; freq += 12)
    for (int gain : {40, 200, 300, 370})
      for (int sq : {0, 5, 10, 16, 20, 28})
        for (int shape : {1, 2}) bands.push_back(Eq(freq, gain, 0, shape, sq));
  for (int kind : {2, 3})
    for (int freq = 1; freq <= 325; freq += 8)
      for (int type = 0; type < 5; ++type) bands.push_back(Filter(kind, freq, type));
  for (int page : {4, 7}) {
    for (const BandInfo& b : bands) {
      rows.CalcBandResponse(b, gv.Scales, page);
      ASSERT_LT(WorstError(rows, 0, gv.Scales, b, page, f), 1e-3)
          << "kind " << b.Kind << " freq " << b.Freq << " value " << b.Value << " q " << b.Q
          << " sq " << b.SQ << " shape " << b.QType << " page " << page;
    }
  }
}

// Every page with its defaults at the three widths of the benchmark.
TEST(DefaultPages, RowsMatchTheDoubleModel) {
  GlobalValue gv;
  gv.InitParamTable();
  for (int columns : {955, 1850, 3770}) {
    for (int page = 0; page < 8; ++page) {
      for (int group = 0; group < (page == 3 ? 3 : 1); ++group) {
        DrawWaves dw(gv);
        dw.SetPictureSize(columns + 45, 400);
        dw.DrawPageWave({page, group}, false);
        const std::vector<float> f = ColumnFreqs(dw.Geometry);
        ASSERT_EQ(dw.Rows.Columns(), columns);
        for (int b = 0; b < dw.Bands.sInfo.Count; ++b)
          EXPECT_LT(WorstError(dw.Rows, b, gv.Scales, dw.Bands.sInfo.Bands[b], page, f), 1e-3)
              << "page " << page << " group " << group << " band " << b;
      }
    }
  }
}

TEST_F(RowsAtFreqs, OffFiltersBypassedAndFlatBandsGiveZero) {
  Columns({10.0f, 100.0f, 1000.0f, 10000.0f, 21000.0f});
  for (int page : {0, 1, 4, 7}) {
    for (int type = 0; type < 6; ++type) {
      for (const BandInfo& b : {Filter(2, 0, type), Filter(3, 362, type), Filter(3, 0, type)}) {
        rows.CalcBandResponse(b, gv.Scales, page);
        for (int col = 0; col < 5; ++col) EXPECT_EQ(rows.BandResp(0, col), 0.0f);
      }
    }
  }
  BandInfo bypassed = Eq(205, 370, 40);
  bypassed.Bypass = kTrue;
  BandInfo bypassedFilter = Filter(3, 205, 0);
  bypassedFilter.Bypass = kTrue;
  for (const BandInfo& b : {bypassed, bypassedFilter}) {
    rows.CalcBandResponse(b, gv.Scales, 7);
    for (int col = 0; col < 5; ++col) EXPECT_EQ(rows.BandResp(0, col), 0.0f);
  }
  for (int shape : {0, 1, 2})
    for (int q : {0, 16, 100}) {
      rows.CalcBandResponse(Eq(205, 250, q, shape, q % 29), gv.Scales, 0);
      for (int col = 0; col < 5; ++col) EXPECT_NEAR(rows.BandResp(0, col), 0.0f, 1e-5);
    }
}

TEST_F(RowsAtFreqs, BandBypassedWithAnyNonzeroBooleanIsDrawnFlat) {
  Columns({100.0f, 1000.0f, 10000.0f});
  for (VbBool stored : {VbBool{1}, VbBool{2}, VbBool{-1}}) {
    BandInfo b = Eq(205, 370, 16);  // +12 dB at 1 kHz
    b.Bypass = stored;
    rows.CalcBandResponse(b, gv.Scales, 0);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(rows.BandResp(0, col), 0.0f) << stored;
  }
}

TEST_F(RowsAtFreqs, RecomputingReplacesTheRow) {
  Columns({1000.0f, 2000.0f});
  rows.CalcBandResponse(Eq(205, 370, 16), gv.Scales, 0);
  rows.CalcBandResponse(Filter(2, 0, 0), gv.Scales, 0);
  EXPECT_EQ(rows.BandResp(0, 0), 0.0f);
}

// Values from files or the processor: indexes outside the filled tables
// are kept inside them, and a gain too large for the design contributes
// 0 dB; no row ever holds NaN or infinity.
TEST_F(RowsAtFreqs, HostileBandValuesStayFinite) {
  Columns({10.0f, 1000.0f, 23999.0f});
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  const BandInfo bands[] = {Eq(big, 300, big, 0, big), Eq(small, 300, small, 1, small),
                            Eq(500, 300, 150, 2, 90),  Eq(205, big, 16),
                            Eq(205, small, 16, 1, 28), Eq(205, 300, 16, 77, 28),
                            Filter(2, 400, big),       Filter(3, -7, small)};
  for (int page : {0, 7, 99, -1})
    for (const BandInfo& b : bands) {
      rows.CalcBandResponse(b, gv.Scales, page);
      for (int col = 0; col < 3; ++col) EXPECT_TRUE(std::isfinite(rows.BandResp(0, col)));
    }
  // Out-of-range indexes draw like the nearest end of the table.
  rows.CalcBandResponse(Eq(500, 300, 150, 0), gv.Scales, 0);
  const float clampedHigh = rows.BandResp(0, 1);
  rows.CalcBandResponse(Eq(362, 300, 100, 0), gv.Scales, 0);
  EXPECT_EQ(rows.BandResp(0, 1), clampedHigh);
  rows.CalcBandResponse(Eq(205, 300, 0, 2, 90), gv.Scales, 0);
  const float slope = rows.BandResp(0, 1);
  rows.CalcBandResponse(Eq(205, 300, 0, 2, 28), gv.Scales, 0);
  EXPECT_EQ(rows.BandResp(0, 1), slope);
  // A shape outside 0..2 is a low shelf.
  rows.CalcBandResponse(Eq(205, 300, 0, 77, 10), gv.Scales, 0);
  const float odd = rows.BandResp(0, 0);
  rows.CalcBandResponse(Eq(205, 300, 0, 1, 10), gv.Scales, 0);
  EXPECT_EQ(rows.BandResp(0, 0), odd);
  // The huge gain gives a section that is not finite: 0 dB.
  rows.CalcBandResponse(Eq(205, big, 16), gv.Scales, 0);
  EXPECT_EQ(rows.BandResp(0, 1), 0.0f);
}

TEST_F(RowsAtFreqs, SumAddsListedRowsInOrder) {
  Columns({30.0f, 300.0f, 3000.0f});
  const BandInfo bands[] = {Eq(50, 330, 10), Eq(205, 150, 30, 1, 5), Filter(2, 100, 1)};
  for (int i = 0; i < 3; ++i) {
    BandInfo b = bands[i];
    b.Index = static_cast<std::uint8_t>(i);
    rows.CalcBandResponse(b, gv.Scales, 4);
  }
  rows.SumBandResponses(2);  // the third row is not listed
  for (int col = 0; col < 3; ++col)
    EXPECT_EQ(rows.TotalResp(col), 0.0f + rows.BandResp(0, col) + rows.BandResp(1, col));
  rows.SumBandResponses(3);
  for (int col = 0; col < 3; ++col)
    EXPECT_EQ(rows.TotalResp(col),
              0.0f + rows.BandResp(0, col) + rows.BandResp(1, col) + rows.BandResp(2, col));
}

// Both vectorised kernels (the one this processor runs and the four-lane
// baseline) against the column-by-column form over the whole axis, for
// every shape at extreme settings too (deep stop bands, Q 128 at the ends
// of the axis, steep shelves with large gains).
TEST(SectionKernel, FastPathsMatchThePlainForm) {
  GlobalValue gv;
  gv.InitParamTable();
  ResponseRows rows;
  CurveGeometry g;
  g.SetSize(1895, 400);
  rows.Resize(g.WaveColumns);
  rows.BuildSineCache(g);
  const int n = rows.Columns();
  const std::size_t padded = static_cast<std::size_t>(n + kSectionBlock);
  std::vector<float> phi(padded), phi2(padded);
  for (std::size_t c = 0; c < padded; ++c) {
    phi[c] = rows.PhiTable(std::min(static_cast<int>(c), n - 1));
    phi2[c] = rows.Phi2Table(std::min(static_cast<int>(c), n - 1));
  }
  std::vector<FilterCoefs> designs;
  for (int fi : {1, 14, 100, 205, 300, 361})
    for (int qi : {0, 16, 100}) {
      const double f = gv.Scales.FreqTable[fi];
      designs.push_back(FilterCalc::Peaking_Coefs(f, 48000, 0, gv.Scales.QTable[qi], -24));
      designs.push_back(FilterCalc::Peaking_Coefs(f, 48000, 0, gv.Scales.QTable[qi], 12));
      designs.push_back(FilterCalc::LowShelf_Coefs(f, 48000, 0, gv.Scales.QTable[qi % 29], -24));
      designs.push_back(FilterCalc::HighShelf_Coefs(f, 48000, 0, gv.Scales.QTable[qi % 29], 12));
      designs.push_back(FilterCalc::LowPass_Bessel12(f, 48000, 0));
      designs.push_back(FilterCalc::HighPass_Butter12(f, 48000, 0));
    }
  for (const FilterCoefs& c : designs) {
    const SectionTerms t = SectionTerms::From(c);
    for (int times : {1, 4}) {
      std::vector<float> fast(padded, 0.5f), base(padded, 0.5f), plain(padded, 0.5f);
      AccumulateSection(t, phi.data(), phi2.data(), fast.data(), n, times);
      AccumulateSectionBaseline(t, phi.data(), phi2.data(), base.data(), n, times);
      AccumulateSectionPlain(t, phi.data(), phi2.data(), plain.data(), n, times);
      for (int col = 0; col < n; ++col) {
        const float tol = 1e-5f * times + 1e-6f * std::fabs(plain[col]);
        ASSERT_TRUE(std::isfinite(fast[col]));
        ASSERT_NEAR(fast[col], plain[col], tol) << col;
        ASSERT_NEAR(base[col], plain[col], tol) << col;
      }
    }
  }
}

TEST(SectionKernel, BothSumsAddInListOrder) {
  const int stride = 2 * kSectionBlock;
  std::vector<float> rows(static_cast<std::size_t>(stride) * kMaxBands);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<float>(i % 7) * 0.37f - 1.1f;
  std::vector<float> fast(stride), base(stride);
  SumRows(rows.data(), stride, kMaxBands, fast.data(), stride);
  SumRowsBaseline(rows.data(), stride, kMaxBands, base.data(), stride);
  for (int col = 0; col < stride; ++col) {
    float expected = 0.0f;
    for (int b = 0; b < kMaxBands; ++b)
      expected += rows[static_cast<std::size_t>(b) * stride + col];
    EXPECT_EQ(fast[col], expected);
    EXPECT_EQ(base[col], expected);
  }
}

// Columns where num or den is zero or negative repeat the previous
// column's gain; before the first good column they add 0. Whole vectors of
// good columns (the approximated path) and vectors with bad ones alternate
// for both vector widths.
TEST(SectionKernel, UndefinedColumnsRepeatThePreviousGain) {
  SectionTerms t;
  t.N0 = 1;
  t.N1 = 2;  // num = 1 - 2 phi: zero at 0.5, negative above
  t.D0 = 1;
  t.D1 = 1;  // den = 1 - phi: zero at 1
  const std::vector<float> phi = {
      0.75f, 0.6f,  0.9f,  0.5f,  0.55f, 1.0f,  0.7f,  0.8f,   // nothing defined yet
      0.1f,  0.2f,  0.3f,  0.4f,  0.1f,  0.2f,  0.3f,  0.4f,   // all good
      0.75f, 0.5f,  0.2f,  1.0f,  0.3f,  0.6f,  0.0f,  0.4f,   // mixed
      0.1f,  0.1f,  0.2f,  0.2f,  0.3f,  0.3f,  0.4f,  0.45f,  // all good
      0.9f,  0.45f, 0.45f, 0.45f, 0.45f, 0.45f, 0.45f, 0.45f   // first one bad
  };
  const std::vector<float> phi2(phi.size(), 0.0f);
  const int n = static_cast<int>(phi.size());
  std::vector<float> fast(phi.size(), 0.0f), base(phi.size(), 0.0f), plain(phi.size(), 0.0f);
  AccumulateSection(t, phi.data(), phi2.data(), fast.data(), n, 1);
  AccumulateSectionBaseline(t, phi.data(), phi2.data(), base.data(), n, 1);
  AccumulateSectionPlain(t, phi.data(), phi2.data(), plain.data(), n, 1);
  double last = 0.0;
  for (int col = 0; col < n; ++col) {
    const double num = 1.0 - 2.0 * phi[col], den = 1.0 - phi[col];
    if (num > 0 && den > 0) last = 10 * std::log10(num / den);
    EXPECT_NEAR(plain[col], last, 1e-5) << col;
    EXPECT_NEAR(fast[col], last, 1e-5) << col;
    EXPECT_NEAR(base[col], last, 1e-5) << col;
  }
  for (int col = 0; col < 8; ++col) EXPECT_EQ(fast[col], 0.0f);
  EXPECT_EQ(fast[16], fast[15]);  // a vector opening with a bad column
  EXPECT_EQ(base[32], base[31]);
}

TEST(SectionKernel, NonFiniteTermsAreDetected) {
  FilterCoefs c;
  c.b0 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(SectionTerms::From(c).Finite());
  c.b0 = 1e30;  // squares overflow single precision
  EXPECT_FALSE(SectionTerms::From(c).Finite());
  c.b0 = 1.0;
  EXPECT_TRUE(SectionTerms::From(c).Finite());
}

}  // namespace
}  // namespace brelix
