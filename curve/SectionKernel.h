#pragma once

#include <cstdint>

#include "curve/FilterCoefs.h"

namespace brelix {

// The six polynomial terms of a section's squared magnitude in phi,
// computed in double precision and kept in single precision.
struct SectionTerms {
  float N0 = 0, N1 = 0, N2 = 0;
  float D0 = 0, D1 = 0, D2 = 0;

  static SectionTerms From(const FilterCoefs& c);
  bool Finite() const;
};

// Columns are processed in blocks of this many; callers pad their arrays.
inline constexpr std::int32_t kSectionBlock = 32;

// One column the plain way: 10 log10(num / den) with the logarithms in
// double precision, or last (the previous column's gain) when num or den is
// zero, negative or not finite.
float SectionDbAt(const SectionTerms& t, float phi, float phi2, float last);

// row[col] += the section's dB, times times, for col in 0..columns-1: what
// SectionDbAt column after column gives, to within 1e-5 dB. Wherever a
// whole vector of columns is well-defined the logarithm is a vectorised
// approximation; elsewhere SectionDbAt runs. phi, phi2 and row must hold
// columns rounded up to kSectionBlock entries; the padding is written.
// Eight lanes on processors with AVX2, four elsewhere.
void AccumulateSection(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                       std::int32_t columns, int times);

// The four-lane forms that run where the processor has no AVX2; callable
// on any processor so both forms are tested.
void AccumulateSectionBaseline(const SectionTerms& t, const float* phi, const float* phi2,
                               float* row, std::int32_t columns, int times);
void SumRowsBaseline(const float* rows, std::int32_t stride, int count, float* total,
                     std::int32_t columns);

// The same with SectionDbAt at every column; the reference for the fast
// path.
void AccumulateSectionPlain(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                            std::int32_t columns, int times);

// total[col] = ((0 + rows[0][col]) + rows[1][col]) + ... for the first
// count rows, rows lying stride floats apart; columns a multiple of
// kSectionBlock.
void SumRows(const float* rows, std::int32_t stride, int count, float* total, std::int32_t columns);

}  // namespace brelix
