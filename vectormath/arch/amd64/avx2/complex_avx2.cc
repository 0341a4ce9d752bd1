// Magnitude and power of split complex data: two squares, a sum and (for the
// magnitude) the correctly rounded square root, as in the generic form.
#include <immintrin.h>

#include "vectormath/arch/amd64/avx2/bodies.h"

namespace vectormath::avx2 {

void magnitudeAVX2(double* dst, const double* re, const double* im, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d r = _mm256_loadu_pd(re + i);
    const __m256d m = _mm256_loadu_pd(im + i);
    _mm256_storeu_pd(dst + i,
                     _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(r, r), _mm256_mul_pd(m, m))));
  }
  for (; i < n; ++i) {
    const double p = (re[i] * re[i]) + (im[i] * im[i]);
    _mm_store_sd(dst + i, _mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(p)));
  }
}

void powerAVX2(double* dst, const double* re, const double* im, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d r = _mm256_loadu_pd(re + i);
    const __m256d m = _mm256_loadu_pd(im + i);
    _mm256_storeu_pd(dst + i, _mm256_add_pd(_mm256_mul_pd(r, r), _mm256_mul_pd(m, m)));
  }
  for (; i < n; ++i) dst[i] = (re[i] * re[i]) + (im[i] * im[i]);
}

}  // namespace vectormath::avx2
