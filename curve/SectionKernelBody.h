// Width-generic body of the section kernel. Included by SectionKernel.cpp
// once per instruction set, inside a namespace that defines:
//   VF, VI     float and int32 vectors of kLanes lanes (GCC vector types)
//   Splat(x)   constexpr VF with every lane x
//   Reciprocal(VF), AllTrue(VI)
// No include guard: it is meant to be included more than once.

inline VF Load(const float* p) {
  VF v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(float* p, VF v) { std::memcpy(p, &v, sizeof v); }

// 10 log10(r) for normal positive finite r, within 3e-6 dB. r = 2^e m with
// m in [sqrt(1/2), sqrt(2)); ln m = t P(t), t = m - 1, with P a degree-6
// fit of ln(1 + t) / t on that range (error below 5e-7 in ln m).
inline VF TenLog10(VF r) {
  constexpr VF kOne = Splat(1.0f);
  constexpr VF kP6 = Splat(0.116578061f), kP5 = Splat(-0.185738401f);
  constexpr VF kP4 = Splat(0.205254436f), kP3 = Splat(-0.249203363f);
  constexpr VF kP2 = Splat(0.333135633f), kP1 = Splat(-0.500008774f);
  constexpr VF kP0 = Splat(1.00000103f);
  constexpr VF kLn2 = Splat(0.693147180559945f);
  constexpr VF kTenOverLn10 = Splat(4.34294481903252f);
  const VI kSqrtHalfBits = VI{} + 0x3f3504f3;
  // Vector casts reinterpret the bits.
  const VI bits = (VI)r;
  const VI e = (bits - kSqrtHalfBits) >> 23;
  const VF t = (VF)(bits - (e << 23)) - kOne;
  VF p = t * kP6 + kP5;
  p = p * t + kP4;
  p = p * t + kP3;
  p = p * t + kP2;
  p = p * t + kP1;
  p = p * t + kP0;
  const VF lnR = __builtin_convertvector(e, VF) * kLn2 + t * p;
  return lnR * kTenOverLn10;
}

// Every lane well-defined: num positive and num / den a positive normal
// number (which also rules out a den that is zero, negative, infinite or
// NaN).
inline bool AllDefined(VF num, VF r) {
  constexpr VF kZero = Splat(0.0f), kMin = Splat(FLT_MIN), kMax = Splat(FLT_MAX);
  return AllTrue((num > kZero) & (r >= kMin) & (r <= kMax));
}

inline VF AddTimes(VF acc, VF x, int times) {
  for (int k = 0; k < times; ++k) acc += x;
  return acc;
}

void Accumulate(const SectionTerms& t, const float* phi, const float* phi2, float* row,
                std::int32_t columns, int times) {
  const VF n0 = Splat(t.N0), n1 = Splat(t.N1), n2 = Splat(t.N2);
  const VF d0 = Splat(t.D0), d1 = Splat(t.D1), d2 = Splat(t.D2);
  float last = 0.0f;
  for (std::int32_t col = 0; col < columns; col += kLanes) {
    const VF p = Load(phi + col);
    const VF p2 = Load(phi2 + col);
    const VF num = n0 - n1 * p + n2 * p2;
    const VF den = d0 - d1 * p + d2 * p2;
    const VF r = num * Reciprocal(den);
    if (AllDefined(num, r)) {
      const VF dB = TenLog10(r);
      Store(row + col, AddTimes(Load(row + col), dB, times));
      last = dB[kLanes - 1];
      continue;
    }
    for (int i = 0; i < kLanes; ++i) {
      last = SectionDbAt(t, p[i], p2[i], last);
      row[col + i] = PlainAddTimes(row[col + i], last, times);
    }
  }
}

// Four vectors at a time: independent sums, the same order per column.
void Sum(const float* rows, std::int32_t stride, int count, float* total, std::int32_t columns) {
  for (std::int32_t col = 0; col < columns; col += 4 * kLanes) {
    VF s0 = Splat(0.0f), s1 = s0, s2 = s0, s3 = s0;
    for (int b = 0; b < count; ++b) {
      const float* row = rows + static_cast<std::ptrdiff_t>(b) * stride + col;
      s0 += Load(row);
      s1 += Load(row + kLanes);
      s2 += Load(row + 2 * kLanes);
      s3 += Load(row + 3 * kLanes);
    }
    Store(total + col, s0);
    Store(total + col + kLanes, s1);
    Store(total + col + 2 * kLanes, s2);
    Store(total + col + 3 * kLanes, s3);
  }
}
