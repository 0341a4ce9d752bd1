// Element-wise kernels: one 2-lane vector per iteration, then the odd element
// with the same scalar arithmetic, so every result equals the generic form's.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"

namespace vectormath::sse2 {

// Two doubles per vector; for n = 5 the vectors cover 0..3 and the scalar tail covers element 4.
void addBlockSSE2(double* dst, const double* a, const double* b, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    // Unaligned loads and stores, so the arrays need no 16-byte alignment.
    _mm_storeu_pd(dst + i, _mm_add_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
  }
  for (; i < n; ++i) dst[i] = a[i] + b[i];
}

// dst is loaded before it is stored, so the in-place forms allow src to be the very same array.
void addBlockInPlaceSSE2(double* dst, const double* src, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_pd(dst + i, _mm_add_pd(_mm_loadu_pd(dst + i), _mm_loadu_pd(src + i)));
  }
  for (; i < n; ++i) dst[i] = dst[i] + src[i];
}

void mulBlockSSE2(double* dst, const double* a, const double* b, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
  }
  for (; i < n; ++i) dst[i] = a[i] * b[i];
}

void mulBlockInPlaceSSE2(double* dst, const double* src, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_loadu_pd(dst + i), _mm_loadu_pd(src + i)));
  }
  for (; i < n; ++i) dst[i] = dst[i] * src[i];
}

// The scale is broadcast into both lanes once, outside the loop.
void scaleBlockSSE2(double* dst, const double* src, size_t n, double scale) {
  const __m128d vscale = _mm_set1_pd(scale);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_loadu_pd(src + i), vscale));
  }
  for (; i < n; ++i) dst[i] = src[i] * scale;
}

void scaleBlockInPlaceSSE2(double* dst, size_t n, double scale) {
  const __m128d vscale = _mm_set1_pd(scale);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_loadu_pd(dst + i), vscale));
  }
  for (; i < n; ++i) dst[i] = dst[i] * scale;
}

// The sum is rounded before scaling, in the vector loop and in the tail alike.
void addMulBlockSSE2(double* dst, const double* a, const double* b, size_t n, double scale) {
  const __m128d vscale = _mm_set1_pd(scale);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d s = _mm_add_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i));
    _mm_storeu_pd(dst + i, _mm_mul_pd(s, vscale));
  }
  for (; i < n; ++i) dst[i] = (a[i] + b[i]) * scale;
}

// The product is rounded before c is added, with no fused multiply-add, so every lane equals the
// scalar tail's result.
void mulAddBlockSSE2(double* dst, const double* a, const double* b, const double* c, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d p = _mm_mul_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i));
    _mm_storeu_pd(dst + i, _mm_add_pd(p, _mm_loadu_pd(c + i)));
  }
  for (; i < n; ++i) dst[i] = (a[i] * b[i]) + c[i];
}

}  // namespace vectormath::sse2
