// TPDF dither: the state walk stays scalar (each step depends on the last);
// four steps at a time are converted and scaled as one vector.
#include <immintrin.h>

#include "vectormath/arch/amd64/avx2/bodies.h"
#include "vectormath/internal/registry/tpdf_walk.h"

namespace vectormath::avx2 {
namespace {

using registry::TPDFStep;

inline __m256d nextFour(uint32_t* field, int64_t& p) {
  const int32_t d0 = TPDFStep(field, p);
  const int32_t d1 = TPDFStep(field, p);
  const int32_t d2 = TPDFStep(field, p);
  const int32_t d3 = TPDFStep(field, p);
  return _mm256_cvtepi32_pd(_mm_set_epi32(d3, d2, d1, d0));
}

}  // namespace

int64_t generateTPDFAVX2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos) {
  const __m256d vscale = _mm256_set1_pd(scale);
  int64_t p = pos;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(nextFour(field, p), vscale));
  }
  for (; i < n; ++i) dst[i] = static_cast<double>(TPDFStep(field, p)) * scale;
  return p;
}

int64_t addDitherTPDFAVX2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos) {
  const __m256d vscale = _mm256_set1_pd(scale);
  int64_t p = pos;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d d = _mm256_mul_pd(nextFour(field, p), vscale);
    _mm256_storeu_pd(dst + i, _mm256_add_pd(d, _mm256_loadu_pd(dst + i)));
  }
  for (; i < n; ++i) dst[i] = (static_cast<double>(TPDFStep(field, p)) * scale) + dst[i];
  return p;
}

}  // namespace vectormath::avx2
