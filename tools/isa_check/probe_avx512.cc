// Compiled with AVX-512 flags for the self-test of the instruction check: an
// AVX2-level object must not hold these instructions. Never linked into
// anything.
#include <immintrin.h>

void IsaProbeWideAdd(float* dst, const float* a, const float* b) {
  _mm512_storeu_ps(dst, _mm512_add_ps(_mm512_loadu_ps(a), _mm512_loadu_ps(b)));
}
