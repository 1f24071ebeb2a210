#include "curve/SectionKernel.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace brelix {
namespace {

// ln 10 as the program has always written it.
constexpr double kLn10 = 2.30258509299405;

// Four lanes: the SSE2 baseline of x86-64 (and NEON elsewhere) without any
// extra compiler flag.
typedef float V4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

inline V4 Load(const float* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(float* p, V4 v) { std::memcpy(p, &v, sizeof v); }

inline V4 Splat(float x) { return V4{x, x, x, x}; }

// 10 log10(r) for normal positive finite r. r = 2^e m with m in
// [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1)/(m + 1), |s| < 0.172,
// whose series to s^7 is off by less than 3e-8.
inline V4 TenLog10(V4 r) {
  const I4 bits = std::bit_cast<I4>(r);
  const I4 e = (bits - 0x3f3504f3) >> 23;
  const V4 m = std::bit_cast<V4>(bits - (e << 23));
  const V4 s = (m - 1.0f) / (m + 1.0f);
  const V4 z = s * s;
  const V4 poly = ((z * (1.0f / 7.0f) + (1.0f / 5.0f)) * z + (1.0f / 3.0f)) * z + 1.0f;
  const V4 lnM = (s + s) * poly;
  const V4 lnR = __builtin_convertvector(e, V4) * 0.693147180559945f + lnM;
  return lnR * 4.34294481903252f;  // 10 / ln 10
}

// All four lanes well-defined: num and den positive and finite and their
// ratio a normal number.
inline bool AllDefined(V4 num, V4 den, V4 r) {
  const I4 ok = (num > 0.0f) & (den > 0.0f) & (num <= FLT_MAX) & (den <= FLT_MAX) & (r >= FLT_MIN) &
                (r <= FLT_MAX);
  return (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
}

inline float AddTimes(float acc, float x, int times) {
  for (int k = 0; k < times; ++k) acc += x;
  return acc;
}

inline V4 AddTimes(V4 acc, V4 x, int times) {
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
    row[col] = AddTimes(row[col], last, times);
  }
}

void AccumulateSection(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                       std::int32_t columns, int times) {
  const V4 n0 = Splat(t.N0), n1 = Splat(t.N1), n2 = Splat(t.N2);
  const V4 d0 = Splat(t.D0), d1 = Splat(t.D1), d2 = Splat(t.D2);
  float last = 0.0f;
  for (std::int32_t col = 0; col < columns; col += 4) {
    const V4 p = Load(phi + col);
    const V4 p2 = Load(phi2 + col);
    const V4 num = n0 - n1 * p + n2 * p2;
    const V4 den = d0 - d1 * p + d2 * p2;
    const V4 r = num / den;
    if (AllDefined(num, den, r)) {
      const V4 dB = TenLog10(r);
      Store(row + col, AddTimes(Load(row + col), dB, times));
      last = dB[3];
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      last = SectionDbAt(t, p[i], p2[i], last);
      row[col + i] = AddTimes(row[col + i], last, times);
    }
  }
}

}  // namespace brelix
