// Both parts of every value multiplied by a real factor, 256 bits per step.
#include <immintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

void scaleComplex64AVX2(complex64* dst, std::int64_t n, float scale) {
  float* d = reinterpret_cast<float*>(dst);
  const __m256 s = _mm256_broadcastss_ps(_mm_set_ss(scale));
  std::int64_t i = 0;
  // Each step scales four values, eight floats, in one unaligned load, multiply and store; the
  // scalar loop below takes the zero to three values left, so n of zero or less writes nothing.
  for (; i + 4 <= n; i += 4) _mm256_storeu_ps(d + 2 * i, _mm256_mul_ps(_mm256_loadu_ps(d + 2 * i), s));
  for (; i < n; ++i) {
    dst[i].re *= scale;
    dst[i].im *= scale;
  }
}

void scaleComplex128AVX2(complex128* dst, std::int64_t n, double scale) {
  double* d = reinterpret_cast<double*>(dst);
  const __m256d s = _mm256_broadcastsd_pd(_mm_set_sd(scale));
  std::int64_t i = 0;
  for (; i + 2 <= n; i += 2) _mm256_storeu_pd(d + 2 * i, _mm256_mul_pd(_mm256_loadu_pd(d + 2 * i), s));
  // Two values fill a 256-bit step, so at most one value remains, and an if suffices.
  if (i < n) {
    dst[i].re *= scale;
    dst[i].im *= scale;
  }
}

}  // namespace fft::amd64
