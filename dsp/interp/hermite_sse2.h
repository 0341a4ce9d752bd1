// Hermite4 on two independent lanes with SSE2 (part of every x86-64 processor).
#pragma once

#include <emmintrin.h>

namespace dsp::interp {

// Lane for lane the same operations, in the same order, as Hermite4, so each
// lane's result equals Hermite4 of that lane's arguments bit for bit.
inline __m128d Hermite4Pair(__m128d t, __m128d xm1, __m128d x0, __m128d x1, __m128d x2) {
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d c1 = _mm_mul_pd(half, _mm_sub_pd(x1, xm1));
  const __m128d c2 = _mm_sub_pd(
      _mm_add_pd(_mm_mul_pd(_mm_set1_pd(2.0), x1), _mm_sub_pd(xm1, _mm_mul_pd(_mm_set1_pd(2.5), x0))),
      _mm_mul_pd(half, x2));
  const __m128d c3 = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.5), _mm_sub_pd(x0, x1)),
                                _mm_mul_pd(half, _mm_sub_pd(x2, xm1)));
  __m128d y = _mm_add_pd(_mm_mul_pd(c3, t), c2);
  y = _mm_add_pd(_mm_mul_pd(y, t), c1);
  return _mm_add_pd(_mm_mul_pd(y, t), x0);
}

}  // namespace dsp::interp
