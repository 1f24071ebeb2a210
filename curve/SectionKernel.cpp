#include "curve/SectionKernel.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRELIX_X86 1
// The eight-lane kernel is compiled for AVX2 with GCC's target pragma.
#if defined(__GNUC__) && !defined(__clang__)
#define BRELIX_AVX2_KERNEL 1
#endif
#endif

namespace brelix {
namespace {

// ln 10 as the program has always written it.
constexpr double kLn10 = 2.30258509299405;

inline float PlainAddTimes(float acc, float x, int times) {
  for (int k = 0; k < times; ++k) acc += x;
  return acc;
}

}  // namespace

SectionTerms SectionTerms::From(const FilterCoefs& c) {
  SectionTerms t;
  const double nSum = c.b0 + c.b1 + c.b2;
  const double dSum = c.a0 + c.a1 + c.a2;
  t.N0 = static_cast<float>(nSum * nSum);
  t.N1 = static_cast<float>(4.0 * (c.b0 * c.b1 + 4.0 * c.b0 * c.b2 + c.b1 * c.b2));
  t.N2 = static_cast<float>(16.0 * c.b0 * c.b2);
  t.D0 = static_cast<float>(dSum * dSum);
  t.D1 = static_cast<float>(4.0 * (c.a0 * c.a1 + 4.0 * c.a0 * c.a2 + c.a1 * c.a2));
  t.D2 = static_cast<float>(16.0 * c.a0 * c.a2);
  return t;
}

bool SectionTerms::Finite() const {
  return std::isfinite(N0) && std::isfinite(N1) && std::isfinite(N2) && std::isfinite(D0) &&
         std::isfinite(D1) && std::isfinite(D2);
}

float SectionDbAt(const SectionTerms& t, float phi, float phi2, float last) {
  const float num = t.N0 - t.N1 * phi + t.N2 * phi2;
  const float den = t.D0 - t.D1 * phi + t.D2 * phi2;
  // A zero or negative value only comes from rounding near a zero of the
  // response; like a zero it repeats the previous column.
  if (!(num > 0.0f && den > 0.0f && num <= FLT_MAX && den <= FLT_MAX)) return last;
  return static_cast<float>(10.0 * std::log(static_cast<double>(num)) / kLn10 -
                            10.0 * std::log(static_cast<double>(den)) / kLn10);
}

void AccumulateSectionPlain(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                            std::int32_t columns, int times) {
  float last = 0.0f;
  for (std::int32_t col = 0; col < columns; ++col) {
    last = SectionDbAt(t, phi[col], phi2[col], last);
    row[col] = PlainAddTimes(row[col], last, times);
  }
}

// Four lanes: the baseline of x86-64 (SSE2) and of other targets.
namespace kernel_base {

typedef float VF __attribute__((vector_size(16)));
typedef std::int32_t VI __attribute__((vector_size(16)));
constexpr int kLanes = 4;
constexpr VF Splat(float x) { return VF{x, x, x, x}; }

// 1 / d to about 2e-7 relative: the instruction set's estimate refined by
// one Newton step; plain division where there is none.
inline VF Reciprocal(VF d) {
#if defined(BRELIX_X86)
  const VF r0 = _mm_rcp_ps(d);
  return r0 * (Splat(2.0f) - d * r0);
#else
  return Splat(1.0f) / d;
#endif
}

inline bool AllTrue(VI m) {
#if defined(BRELIX_X86)
  return _mm_movemask_ps((__m128)m) == 0xf;
#else
  return m[0] && m[1] && m[2] && m[3];
#endif
}

#include "curve/SectionKernelBody.h"

}  // namespace kernel_base

#if defined(BRELIX_AVX2_KERNEL)
// Eight lanes where the processor has AVX2, chosen at run time so the
// program still runs on any x86-64.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace kernel_avx2 {

typedef float VF __attribute__((vector_size(32)));
typedef std::int32_t VI __attribute__((vector_size(32)));
constexpr int kLanes = 8;
constexpr VF Splat(float x) { return VF{x, x, x, x, x, x, x, x}; }

inline VF Reciprocal(VF d) {
  const VF r0 = _mm256_rcp_ps(d);
  return r0 * (Splat(2.0f) - d * r0);
}

inline bool AllTrue(VI m) { return _mm256_movemask_ps((__m256)m) == 0xff; }

#include "curve/SectionKernelBody.h"

}  // namespace kernel_avx2
#pragma GCC pop_options

namespace {
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
}  // namespace
#endif

void AccumulateSection(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                       std::int32_t columns, int times) {
#if defined(BRELIX_AVX2_KERNEL)
  if (HasAvx2()) return kernel_avx2::Accumulate(t, phi, phi2, row, columns, times);
#endif
  kernel_base::Accumulate(t, phi, phi2, row, columns, times);
}

void SumRows(const float* rows, std::int32_t stride, int count, float* total,
             std::int32_t columns) {
#if defined(BRELIX_AVX2_KERNEL)
  if (HasAvx2()) return kernel_avx2::Sum(rows, stride, count, total, columns);
#endif
  kernel_base::Sum(rows, stride, count, total, columns);
}

void AccumulateSectionBaseline(const SectionTerms& t, const float* phi, const float* phi2,
                               float* row, std::int32_t columns, int times) {
  kernel_base::Accumulate(t, phi, phi2, row, columns, times);
}

void SumRowsBaseline(const float* rows, std::int32_t stride, int count, float* total,
                     std::int32_t columns) {
  kernel_base::Sum(rows, stride, count, total, columns);
}

}  // namespace brelix
