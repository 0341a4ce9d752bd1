// Reductions with two lane accumulators. The lanes sum (or take the maximum
// of) the even- and odd-indexed terms separately, then combine as
// lane0 + lane1 before the odd last term: a fixed order that differs from the
// generic left-to-right one in the last bits.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"

namespace vectormath::sse2 {
namespace {

// Sign-bit clear mask as plain words: a vector constant at namespace scope
// would need dynamic initialisation.
alignas(16) const uint64_t absMask[2] = {0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull};

inline __m128d loadAbsMask() { return _mm_load_pd(reinterpret_cast<const double*>(absMask)); }

}  // namespace

double sumSSE2(const double* x, size_t n) {
  double s = 0.0;
  size_t i = 0;
  if (n >= 2) {
    __m128d acc = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) acc = _mm_add_pd(acc, _mm_loadu_pd(x + i));
    alignas(16) double lane[2];
    _mm_store_pd(lane, acc);
    s = lane[0] + lane[1];
  }
  for (; i < n; ++i) s = s + x[i];
  return s;
}

double dotProductSSE2(const double* a, const double* b, size_t n) {
  double s = 0.0;
  size_t i = 0;
  if (n >= 2) {
    __m128d acc = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
    }
    alignas(16) double lane[2];
    _mm_store_pd(lane, acc);
    s = lane[0] + lane[1];
  }
  for (; i < n; ++i) s = s + (a[i] * b[i]);
  return s;
}

// maxpd(m, v) answers m only when m > v, so a NaN on either side gives v: a NaN
// maximum gives way to the next value, unlike the generic form.
double maxAbsSSE2(const double* x, size_t n) {
  const __m128d mask = loadAbsMask();
  __m128d m;
  size_t i;
  if (n >= 2) {
    __m128d lanes = _mm_and_pd(_mm_loadu_pd(x), mask);
    for (i = 2; i + 2 <= n; i += 2) {
      lanes = _mm_max_pd(lanes, _mm_and_pd(_mm_loadu_pd(x + i), mask));
    }
    m = lanes;  // lane 0 in the low half
    m = _mm_max_sd(m, _mm_unpackhi_pd(lanes, lanes));
  } else {
    m = _mm_and_pd(_mm_load_sd(x), mask);
    i = 1;
  }
  for (; i < n; ++i) m = _mm_max_sd(m, _mm_and_pd(_mm_load_sd(x + i), mask));
  return _mm_cvtsd_f64(m);
}

}  // namespace vectormath::sse2
