// Element-wise kernels: one 4-lane vector per iteration, then up to three
// elements with the same scalar arithmetic, so every result equals the generic
// form's. The compiler clears the upper register halves on return.
#include <immintrin.h>

#include "vectormath/arch/amd64/avx2/bodies.h"

namespace vectormath::avx2 {

// The condition i + 4 <= n cannot wrap for n < 4, unlike i < n - 4. For n = 7 one vector covers
// 0..3 and the scalar tail covers 4..6.
void addBlockAVX2(double* dst, const double* a, const double* b, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // Unaligned loads and stores, so the arrays need no 32-byte alignment.
    _mm256_storeu_pd(dst + i, _mm256_add_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
  }
  for (; i < n; ++i) dst[i] = a[i] + b[i];
}

// Each vector of dst is loaded before it is stored, so src may overlap dst exactly.
void addBlockInPlaceAVX2(double* dst, const double* src, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_add_pd(_mm256_loadu_pd(dst + i), _mm256_loadu_pd(src + i)));
  }
  for (; i < n; ++i) dst[i] = dst[i] + src[i];
}

void mulBlockAVX2(double* dst, const double* a, const double* b, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
  }
  for (; i < n; ++i) dst[i] = a[i] * b[i];
}

void mulBlockInPlaceAVX2(double* dst, const double* src, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_loadu_pd(dst + i), _mm256_loadu_pd(src + i)));
  }
  for (; i < n; ++i) dst[i] = dst[i] * src[i];
}

// The scale is broadcast once into all four lanes before the loop.
void scaleBlockAVX2(double* dst, const double* src, size_t n, double scale) {
  const __m256d vscale = _mm256_set1_pd(scale);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_loadu_pd(src + i), vscale));
  }
  for (; i < n; ++i) dst[i] = src[i] * scale;
}

void scaleBlockInPlaceAVX2(double* dst, size_t n, double scale) {
  const __m256d vscale = _mm256_set1_pd(scale);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_loadu_pd(dst + i), vscale));
  }
  for (; i < n; ++i) dst[i] = dst[i] * scale;
}

// The sum is rounded before the multiply in both loops, so the vector and tail results agree.
void addMulBlockAVX2(double* dst, const double* a, const double* b, size_t n, double scale) {
  const __m256d vscale = _mm256_set1_pd(scale);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d s = _mm256_add_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i));
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(s, vscale));
  }
  for (; i < n; ++i) dst[i] = (a[i] + b[i]) * scale;
}

// The product is rounded before c is added, with no fused multiply-add, matching the scalar tail
// bit for bit.
void mulAddBlockAVX2(double* dst, const double* a, const double* b, const double* c, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d p = _mm256_mul_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i));
    _mm256_storeu_pd(dst + i, _mm256_add_pd(p, _mm256_loadu_pd(c + i)));
  }
  for (; i < n; ++i) dst[i] = (a[i] * b[i]) + c[i];
}

// dst serves as the accumulator: dst[i] += src[i] * scale, with the product rounded first.
void addScaledBlockInPlaceAVX2(double* dst, const double* src, size_t n, double scale) {
  const __m256d vscale = _mm256_set1_pd(scale);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d p = _mm256_mul_pd(_mm256_loadu_pd(src + i), vscale);
    _mm256_storeu_pd(dst + i, _mm256_add_pd(p, _mm256_loadu_pd(dst + i)));
  }
  for (; i < n; ++i) dst[i] = (src[i] * scale) + dst[i];
}

}  // namespace vectormath::avx2
