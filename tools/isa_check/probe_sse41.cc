// Compiled with SSE4.1 flags for the self-test of the baseline check: the
// check must find these instructions. Never linked into anything.
#include <smmintrin.h>

void IsaProbeBlend(float* dst, const float* a, const float* b) {
  const __m128 x = _mm_loadu_ps(a);
  const __m128 y = _mm_loadu_ps(b);
  _mm_storeu_ps(dst, _mm_blend_ps(x, y, 5));
}
