/*
 * Computes each listed band's dB row. Table indexes are clamped, the page and filter type choose a
 * cascade, and one section is designed; its polynomial terms are added once per identical section
 * over the per-column sine cache. Rows lie stride floats apart and are summed in list order into
 * the total. Resize must run before BuildSineCache, and the cache must be built before any row is
 * computed.
 */
#include "curve/ResponseRows.h"

#include <algorithm>
#include <cmath>

#include "curve/FilterCalc.h"
#include "curve/SectionKernel.h"
#include "model/ParamSlotTable.h"

namespace brelix {
namespace {

// pi / 48000 to six digits, as the program has always written it.
constexpr double kHalfOmegaPerHz = 6.54498E-05;

std::int32_t ClampIndex(std::int32_t v, std::int32_t hi) { return std::clamp(v, 0, hi); }

}  // namespace

// On the Sub page, type 0 is four Butter12 sections, 1 is two and 2 is one; type 3 is two Bessel12
// sections and any other value is one Bessel12 section. On other pages type 0 is one section and
// any other type is two.
FilterCascade CascadeFor(std::int32_t currentPage, std::int32_t filterType) {
  if (currentPage == kBlockSub) {
    switch (filterType) {
      case 0:
        return {4, false};
      case 1:
        return {2, false};
      case 2:
        return {1, false};
      case 3:
        return {2, true};
      default:
        return {1, true};
    }
  }
  return filterType == 0 ? FilterCascade{1, false} : FilterCascade{2, false};
}

float BandFreqHz(const ValueScales& scales, const BandInfo& band) {
  return scales.FreqTable[ClampIndex(band.Freq, kFreqIndexMax)];
}

float BandQ(const ValueScales& scales, const BandInfo& band) {
  return scales.QTable[ClampIndex(band.Q, kQIndexMax)];
}

float BandSlope(const ValueScales& scales, const BandInfo& band) {
  return scales.QTable[ClampIndex(band.SQ, kShelfQIndexMax)];
}

void ResponseRows::Resize(std::int32_t columns) {
  columns_ = std::max(columns, 0);
  // Rounded up to whole blocks: 500 columns give a stride of 512; 0 columns give 0.
  stride_ = (columns_ + kSectionBlock - 1) / kSectionBlock * kSectionBlock;
  band_.assign(static_cast<std::size_t>(stride_) * kMaxBands, 0.0f);
  total_.assign(static_cast<std::size_t>(stride_), 0.0f);
  phi_.assign(static_cast<std::size_t>(stride_), 0.0f);
  phi2_.assign(static_cast<std::size_t>(stride_), 0.0f);
  SineValue_Calced = false;
}

void ResponseRows::BuildSineCache(const CurveGeometry& geometry) {
  SineValue_Calced = true;
  for (std::int32_t col = 0; col < columns_; ++col) {
    const float f = geometry.XToFreq(col + CurveGeometry::kLeftX);
    // sin^2 of half the angle per sample at 48000 Hz: 12000 Hz gives sin^2(pi/4) = 0.5, so phi2 =
    // 0.25.
    const double s = std::sin(f * kHalfOmegaPerHz);
    phi_[col] = static_cast<float>(s * s);
    phi2_[col] = static_cast<float>(s * s * s * s);
  }
  PadSineCache();
}

void ResponseRows::BuildSineCache(std::span<const float> columnFreqs) {
  SineValue_Calced = true;
  const std::size_t n = std::min(columnFreqs.size(), static_cast<std::size_t>(columns_));
  for (std::size_t col = 0; col < n; ++col) {
    const double s = std::sin(columnFreqs[col] * kHalfOmegaPerHz);
    phi_[col] = static_cast<float>(s * s);
    phi2_[col] = static_cast<float>(s * s * s * s);
  }
  PadSineCache();
}

// The padding repeats the last column so a partly used block is exactly as
// well-defined as that column.
void ResponseRows::PadSineCache() {
  // With no columns there is no last column to repeat.
  if (columns_ == 0) return;
  std::fill(phi_.begin() + columns_, phi_.end(), phi_[columns_ - 1]);
  std::fill(phi2_.begin() + columns_, phi2_.end(), phi2_[columns_ - 1]);
}

void ResponseRows::CalcBandResponse(const BandInfo& band, const ValueScales& scales,
                                    std::int32_t currentPage) {
  if (band.Index >= kMaxBands) return;
  // Cleared first, so an off filter, a bypassed band or a dropped section leaves a flat 0 dB row.
  std::fill_n(band_.begin() + static_cast<std::ptrdiff_t>(Offset(band.Index)), stride_, 0.0f);
  // A pass filter at either end of the frequency table is off.
  if (band.Kind != kKindEqBand && (band.Freq == 0 || band.Freq == kFreqIndexMax)) return;
  const double f = BandFreqHz(scales, band);
  const double fs = FilterCalc::kCurveSampleRate;
  const double g = 0.0;
  if (band.Kind == kKindEqBand) {
    // Gain code: 250 is 0 dB, ten codes per dB, so 370 is +12 dB and 130 is -12 dB.
    const double dB = (static_cast<double>(band.Value) - 250.0) / 10.0;
    if (band.QType == kShapePeaking) {
      CurrentCoefs = FilterCalc::Peaking_Coefs(f, fs, g, BandQ(scales, band), dB);
    } else if (band.QType == kShapeHighShelf) {
      CurrentCoefs = FilterCalc::HighShelf_Coefs(f, fs, g, BandSlope(scales, band), dB);
    } else {
      CurrentCoefs = FilterCalc::LowShelf_Coefs(f, fs, g, BandSlope(scales, band), dB);
    }
    AccumulateBiquadResponse(band, 1);
    return;
  }
  // A pass filter's Value holds its filter type.
  const FilterCascade c = CascadeFor(currentPage, band.Value);
  if (band.Kind == kKindHighPass) {
    CurrentCoefs = c.bessel ? FilterCalc::HighPass_Bessel12(f, fs, g)
                            : FilterCalc::HighPass_Butter12(f, fs, g);
  } else {
    CurrentCoefs =
        c.bessel ? FilterCalc::LowPass_Bessel12(f, fs, g) : FilterCalc::LowPass_Butter12(f, fs, g);
  }
  // The sections are identical: evaluating one and adding it n times gives
  // the row bit for bit.
  AccumulateBiquadResponse(band, c.sections);
}

void ResponseRows::AccumulateBiquadResponse(const BandInfo& band, int times) {
  if (band.Bypass != kFalse || band.Index >= kMaxBands || columns_ == 0) return;
  const SectionTerms t = SectionTerms::From(CurrentCoefs);
  if (!t.Finite()) return;
  // The kernel writes the row's padding too, which the stride leaves room for.
  AccumulateSection(t, phi_.data(), phi2_.data(), band_.data() + Offset(band.Index), columns_,
                    times);
}

void ResponseRows::SumBandResponses(std::int32_t count) {
  // columns is the stride, a whole number of blocks as SumRows needs; a count of 0 sets the total
  // to 0 dB.
  SumRows(band_.data(), stride_, std::clamp(count, 0, kMaxBands), total_.data(), stride_);
}

std::span<const float> ResponseRows::Row(int band) const {
  return {band_.data() + Offset(band), static_cast<std::size_t>(columns_)};
}

std::span<const float> ResponseRows::Total() const {
  return {total_.data(), static_cast<std::size_t>(columns_)};
}

}  // namespace brelix
