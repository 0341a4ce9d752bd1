// Rotate-decay on four 32-bit floats per vector; re and im are both loaded
// before either is stored, and the operand order matches the generic form.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"
#include "vectormath/internal/registry/rotate_step.h"

namespace vectormath::sse2 {

using registry::RotateDecayAccumulateAt;
using registry::RotateDecayAt;

namespace {

// Rotate-decay of the four elements at i; answers the new re.
inline __m128 rotateDecayFour(float* re, float* im, const float* cosW, const float* sinW,
                              const float* decay, size_t i) {
  const __m128 r = _mm_loadu_ps(re + i);
  const __m128 m = _mm_loadu_ps(im + i);
  const __m128 c = _mm_loadu_ps(cosW + i);
  const __m128 s = _mm_loadu_ps(sinW + i);
  const __m128 g = _mm_loadu_ps(decay + i);
  const __m128 nr = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(c, r), _mm_mul_ps(s, m)), g);
  const __m128 ni = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(s, r), _mm_mul_ps(c, m)), g);
  _mm_storeu_ps(re + i, nr);
  _mm_storeu_ps(im + i, ni);
  return nr;
}

}  // namespace

void rotateDecayComplexF32SSE2(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) rotateDecayFour(re, im, cosW, sinW, decay, i);
  for (; i < n; ++i) RotateDecayAt(re, im, cosW, sinW, decay, i);
}

void rotateDecayAccumulateF32SSE2(float* dst, float* re, float* im, const float* cosW,
                                  const float* sinW, const float* decay, const float* gain,
                                  size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 nr = rotateDecayFour(re, im, cosW, sinW, decay, i);
    _mm_storeu_ps(dst + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(gain + i), nr),
                                      _mm_loadu_ps(dst + i)));
  }
  for (; i < n; ++i) RotateDecayAccumulateAt(dst, re, im, cosW, sinW, decay, gain, i);
}

}  // namespace vectormath::sse2
