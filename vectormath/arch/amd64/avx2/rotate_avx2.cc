// Rotate-decay on eight 32-bit floats per vector; re and im are both loaded
// before either is stored, and the operand order matches the generic form.
#include <immintrin.h>

#include "vectormath/arch/amd64/avx2/bodies.h"
#include "vectormath/internal/registry/rotate_step.h"

namespace vectormath::avx2 {

using registry::RotateDecayAccumulateAt;
using registry::RotateDecayAt;

namespace {

// Rotate-decay of the eight elements at i; answers the new re.
inline __m256 rotateDecayEight(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t i) {
  const __m256 r = _mm256_loadu_ps(re + i);
  const __m256 m = _mm256_loadu_ps(im + i);
  const __m256 c = _mm256_loadu_ps(cosW + i);
  const __m256 s = _mm256_loadu_ps(sinW + i);
  const __m256 g = _mm256_loadu_ps(decay + i);
  const __m256 nr = _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(c, r), _mm256_mul_ps(s, m)), g);
  const __m256 ni = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(s, r), _mm256_mul_ps(c, m)), g);
  _mm256_storeu_ps(re + i, nr);
  _mm256_storeu_ps(im + i, ni);
  return nr;
}

}  // namespace

void rotateDecayComplexF32AVX2(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) rotateDecayEight(re, im, cosW, sinW, decay, i);
  for (; i < n; ++i) RotateDecayAt(re, im, cosW, sinW, decay, i);
}

void rotateDecayAccumulateF32AVX2(float* dst, float* re, float* im, const float* cosW,
                                  const float* sinW, const float* decay, const float* gain,
                                  size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 nr = rotateDecayEight(re, im, cosW, sinW, decay, i);
    _mm256_storeu_ps(dst + i, _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(gain + i), nr),
                                            _mm256_loadu_ps(dst + i)));
  }
  for (; i < n; ++i) RotateDecayAccumulateAt(dst, re, im, cosW, sinW, decay, gain, i);
}

}  // namespace vectormath::avx2
