// Both parts of every value multiplied by a real factor, 128 bits per step.
#include <emmintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

void scaleComplex64SSE2(complex64* dst, std::int64_t n, float scale) {
  float* d = reinterpret_cast<float*>(dst);
  const __m128 s = _mm_set1_ps(scale);
  std::int64_t i = 0;
  for (; i + 2 <= n; i += 2) _mm_storeu_ps(d + 2 * i, _mm_mul_ps(_mm_loadu_ps(d + 2 * i), s));
  if (i < n) {
    dst[i].re *= scale;
    dst[i].im *= scale;
  }
}

void scaleComplex128SSE2(complex128* dst, std::int64_t n, double scale) {
  double* d = reinterpret_cast<double*>(dst);
  const __m128d s = _mm_set1_pd(scale);
  for (std::int64_t i = 0; i < n; ++i) _mm_storeu_pd(d + 2 * i, _mm_mul_pd(_mm_loadu_pd(d + 2 * i), s));
}

}  // namespace fft::amd64
