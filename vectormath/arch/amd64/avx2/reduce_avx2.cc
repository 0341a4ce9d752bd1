// Reductions with four lane accumulators: lane j takes the terms whose index
// is j mod 4, the lanes combine as ((l0 + l1) + l2) + l3, and the last up to
// three terms follow one by one. Below four elements no 256-bit register is
// touched and the result equals the generic form's.
#include <immintrin.h>

#include "vectormath/arch/amd64/avx2/bodies.h"

namespace vectormath::avx2 {
namespace {

// Sign-bit clear mask as plain words: a vector constant at namespace scope
// would need dynamic initialisation (and AVX at load).
alignas(32) const uint64_t absMask[4] = {0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull,
                                         0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull};

inline double sumLanes(__m256d acc) {
  alignas(32) double lane[4];
  _mm256_store_pd(lane, acc);
  return ((lane[0] + lane[1]) + lane[2]) + lane[3];
}

}  // namespace

double sumAVX2(const double* x, size_t n) {
  double s = 0.0;
  size_t i = 0;
  if (n >= 4) {
    __m256d acc = _mm256_setzero_pd();
    for (; i + 4 <= n; i += 4) acc = _mm256_add_pd(acc, _mm256_loadu_pd(x + i));
    s = sumLanes(acc);
  }
  for (; i < n; ++i) s = s + x[i];
  return s;
}

double dotProductAVX2(const double* a, const double* b, size_t n) {
  double s = 0.0;
  size_t i = 0;
  if (n >= 4) {
    __m256d acc = _mm256_setzero_pd();
    for (; i + 4 <= n; i += 4) {
      // Product rounded, then added: no FMA, as in every other form.
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    }
    s = sumLanes(acc);
  }
  for (; i < n; ++i) s = s + (a[i] * b[i]);
  return s;
}

// maxpd(m, v) answers m only when m > v, so a NaN on either side gives v: a NaN
// maximum gives way to the next value, unlike the generic form.
double maxAbsAVX2(const double* x, size_t n) {
  const __m128d mask = _mm_load_pd(reinterpret_cast<const double*>(absMask));
  __m128d m;
  size_t i;
  if (n >= 4) {
    const __m256d mask4 = _mm256_load_pd(reinterpret_cast<const double*>(absMask));
    __m256d lanes = _mm256_and_pd(_mm256_loadu_pd(x), mask4);
    for (i = 4; i + 4 <= n; i += 4) {
      lanes = _mm256_max_pd(lanes, _mm256_and_pd(_mm256_loadu_pd(x + i), mask4));
    }
    const __m128d lo = _mm256_castpd256_pd128(lanes);
    const __m128d hi = _mm256_extractf128_pd(lanes, 1);
    m = lo;
    m = _mm_max_sd(m, _mm_unpackhi_pd(lo, lo));
    m = _mm_max_sd(m, hi);
    m = _mm_max_sd(m, _mm_unpackhi_pd(hi, hi));
  } else {
    m = _mm_and_pd(_mm_load_sd(x), mask);
    i = 1;
  }
  for (; i < n; ++i) m = _mm_max_sd(m, _mm_and_pd(_mm_load_sd(x + i), mask));
  return _mm_cvtsd_f64(m);
}

}  // namespace vectormath::avx2
