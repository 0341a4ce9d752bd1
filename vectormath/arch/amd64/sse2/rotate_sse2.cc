// Rotate-decay on four 32-bit floats per vector; re and im are both loaded
// before either is stored, and the operand order matches the generic form.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"

namespace vectormath::sse2 {

void rotateDecayComplexF32SSE2(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 r = _mm_loadu_ps(re + i);
    const __m128 m = _mm_loadu_ps(im + i);
    const __m128 c = _mm_loadu_ps(cosW + i);
    const __m128 s = _mm_loadu_ps(sinW + i);
    const __m128 g = _mm_loadu_ps(decay + i);
    _mm_storeu_ps(re + i, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(c, r), _mm_mul_ps(s, m)), g));
    _mm_storeu_ps(im + i, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(s, r), _mm_mul_ps(c, m)), g));
  }
  for (; i < n; ++i) {
    const float r = re[i];
    const float m = im[i];
    re[i] = ((cosW[i] * r) - (sinW[i] * m)) * decay[i];
    im[i] = ((sinW[i] * r) + (cosW[i] * m)) * decay[i];
  }
}

void rotateDecayAccumulateF32SSE2(float* dst, float* re, float* im, const float* cosW,
                                  const float* sinW, const float* decay, const float* gain,
                                  size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 r = _mm_loadu_ps(re + i);
    const __m128 m = _mm_loadu_ps(im + i);
    const __m128 c = _mm_loadu_ps(cosW + i);
    const __m128 s = _mm_loadu_ps(sinW + i);
    const __m128 g = _mm_loadu_ps(decay + i);
    const __m128 nr = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(c, r), _mm_mul_ps(s, m)), g);
    const __m128 ni = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(s, r), _mm_mul_ps(c, m)), g);
    _mm_storeu_ps(re + i, nr);
    _mm_storeu_ps(im + i, ni);
    _mm_storeu_ps(dst + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(gain + i), nr),
                                      _mm_loadu_ps(dst + i)));
  }
  for (; i < n; ++i) {
    const float r = re[i];
    const float m = im[i];
    re[i] = ((cosW[i] * r) - (sinW[i] * m)) * decay[i];
    im[i] = ((sinW[i] * r) + (cosW[i] * m)) * decay[i];
    dst[i] = (gain[i] * re[i]) + dst[i];
  }
}

}  // namespace vectormath::sse2
