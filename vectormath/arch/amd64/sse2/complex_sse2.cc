// Magnitude and power of split complex data: two squares, a sum and (for the
// magnitude) the correctly rounded square root, as in the generic form.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"

namespace vectormath::sse2 {

void magnitudeSSE2(double* dst, const double* re, const double* im, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d r = _mm_loadu_pd(re + i);
    const __m128d m = _mm_loadu_pd(im + i);
    _mm_storeu_pd(dst + i, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(r, r), _mm_mul_pd(m, m))));
  }
  for (; i < n; ++i) {
    const double p = (re[i] * re[i]) + (im[i] * im[i]);
    _mm_store_sd(dst + i, _mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(p)));
  }
}

void powerSSE2(double* dst, const double* re, const double* im, size_t n) {
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d r = _mm_loadu_pd(re + i);
    const __m128d m = _mm_loadu_pd(im + i);
    _mm_storeu_pd(dst + i, _mm_add_pd(_mm_mul_pd(r, r), _mm_mul_pd(m, m)));
  }
  for (; i < n; ++i) dst[i] = (re[i] * re[i]) + (im[i] * im[i]);
}

}  // namespace vectormath::sse2
