// dst[i] = dst[i]·src[i] for complex128, two values per 256-bit vector.
#include <immintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

void complexMulArrayInPlaceComplex128AVX2(complex128* dst, std::int64_t n, const complex128* src) {
  double* d = reinterpret_cast<double*>(dst);
  const double* s = reinterpret_cast<const double*>(src);
  std::int64_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m256d a = _mm256_loadu_pd(d + 2 * i);
    const __m256d b = _mm256_loadu_pd(s + 2 * i);
    const __m256d aRe = _mm256_movedup_pd(a);
    const __m256d aIm = _mm256_permute_pd(a, 0xF);
    // (b.im·a.im, b.re·a.im), each rounded; then b.re·a.re − that in the real
    // lanes and b.im·a.re + that in the imaginary lanes, fused.
    const __m256d p = _mm256_mul_pd(_mm256_permute_pd(b, 0x5), aIm);
    _mm256_storeu_pd(d + 2 * i, _mm256_fmaddsub_pd(b, aRe, p));
  }
  // The odd last value: the same fused form on one 128-bit vector.
  if (i < n) {
    const __m128d a = _mm_loadu_pd(d + 2 * i);
    const __m128d b = _mm_loadu_pd(s + 2 * i);
    const __m128d p = _mm_mul_pd(_mm_shuffle_pd(b, b, 1), _mm_unpackhi_pd(a, a));
    _mm_storeu_pd(d + 2 * i, _mm_fmaddsub_pd(b, _mm_unpacklo_pd(a, a), p));
  }
}

}  // namespace fft::amd64
