#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "curve/BandInfo.h"
#include "curve/CurveGeometry.h"
#include "curve/FilterCoefs.h"
#include "model/ValueScales.h"

namespace brelix {

// The dB response of every listed band at every curve column, and their
// sum, in single precision. A section's squared magnitude is evaluated from
// a per-column sine cache: with phi = sin^2(w/2),
// |H|^2 = (N0 - N1 phi + N2 phi^2) / (D0 - D1 phi + D2 phi^2).
class ResponseRows {
 public:
  // Sizes the rows for a new picture width; every row starts at 0 dB and
  // the sine cache must be built again.
  void Resize(std::int32_t columns);

  // Builds PhiTable and Phi2Table from the column frequencies of the
  // geometry (column col at x = col + 40).
  void BuildSineCache(const CurveGeometry& geometry);
  // The same from explicit column frequencies (one per column).
  void BuildSineCache(std::span<const float> columnFreqs);

  // Recomputes the band's row (the one at its Index). currentPage chooses
  // the filter cascades (the Sub page has its own).
  void CalcBandResponse(const BandInfo& band, const ValueScales& scales, std::int32_t currentPage);
  // Adds the dB magnitude of CurrentCoefs, times identical sections, to
  // the band's row. A section that is not finite adds nothing.
  void AccumulateBiquadResponse(const BandInfo& band, int times = 1);
  // TotalResp := sum of the rows of list positions 0..count-1, in order.
  void SumBandResponses(std::int32_t count);

  std::int32_t Columns() const { return columns_; }
  float BandResp(int band, int col) const { return band_[Offset(band) + col]; }
  float TotalResp(int col) const { return total_[col]; }
  std::span<const float> Row(int band) const;
  std::span<const float> Total() const;
  float PhiTable(int col) const { return phi_[col]; }
  float Phi2Table(int col) const { return phi2_[col]; }

  bool SineValue_Calced = false;
  FilterCoefs CurrentCoefs;

 private:
  std::size_t Offset(int band) const {
    return static_cast<std::size_t>(band) * static_cast<std::size_t>(stride_);
  }
  void PadSineCache();

  std::int32_t columns_ = 0;
  std::int32_t stride_ = 0;  // columns rounded up to whole vector blocks
  std::vector<float> band_;
  std::vector<float> total_;
  std::vector<float> phi_;
  std::vector<float> phi2_;
};

// Number and design of the identical sections of a high- or low-pass of
// filter type t.
struct FilterCascade {
  int sections = 0;
  bool bessel = false;
};
FilterCascade CascadeFor(std::int32_t currentPage, std::int32_t filterType);

// The table values a band is drawn from, with indexes from the table, a
// file or the processor kept inside the filled range of FreqTable and
// QTable.
float BandFreqHz(const ValueScales& scales, const BandInfo& band);
float BandQ(const ValueScales& scales, const BandInfo& band);
float BandSlope(const ValueScales& scales, const BandInfo& band);

}  // namespace brelix
