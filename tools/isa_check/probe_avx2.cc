// Compiled with AVX2 and FMA flags for the self-test of the baseline check:
// the check must find these instructions. Never linked into anything.
#include <immintrin.h>

void IsaProbeFusedMultiplyAdd(float* dst, const float* a, const float* b) {
  const __m256 x = _mm256_loadu_ps(a);
  const __m256 y = _mm256_loadu_ps(b);
  _mm256_storeu_ps(dst, _mm256_fmadd_ps(x, y, x));
}
