// dst[i] = dst[i]·src[i] for complex64, four values per 256-bit vector.
#include <immintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

void complexMulArrayInPlaceComplex64AVX2(complex64* dst, std::int64_t n, const complex64* src) {
  float* d = reinterpret_cast<float*>(dst);
  const float* s = reinterpret_cast<const float*>(src);
  std::int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256 a = _mm256_loadu_ps(d + 2 * i);
    const __m256 b = _mm256_loadu_ps(s + 2 * i);
    const __m256 aRe = _mm256_moveldup_ps(a);
    const __m256 aIm = _mm256_movehdup_ps(a);
    // (b.im·a.im, b.re·a.im), each rounded; then b.re·a.re − that in the real
    // lanes and b.im·a.re + that in the imaginary lanes, fused.
    const __m256 p = _mm256_mul_ps(_mm256_permute_ps(b, 0xB1), aIm);
    _mm256_storeu_ps(d + 2 * i, _mm256_fmaddsub_ps(b, aRe, p));
  }
  // The tail is not fused: every product rounded on its own.
  for (; i < n; ++i) {
    const float aRe = dst[i].re, aIm = dst[i].im;
    const float bRe = src[i].re, bIm = src[i].im;
    dst[i].re = bRe * aRe - bIm * aIm;
    dst[i].im = bIm * aRe + bRe * aIm;
  }
}

}  // namespace fft::amd64
