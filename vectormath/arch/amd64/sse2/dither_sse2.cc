// TPDF dither: the state walk stays scalar (each step depends on the last);
// two steps at a time are converted and scaled as one vector.
#include <emmintrin.h>

#include "vectormath/arch/amd64/sse2/bodies.h"
#include "vectormath/internal/registry/tpdf_walk.h"

namespace vectormath::sse2 {
namespace {

using registry::TPDFStep;

inline __m128d nextTwo(uint32_t* field, int64_t& p) {
  const int32_t d0 = TPDFStep(field, p);
  const int32_t d1 = TPDFStep(field, p);
  return _mm_cvtepi32_pd(_mm_set_epi32(0, 0, d1, d0));
}

}  // namespace

int64_t generateTPDFSSE2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos) {
  const __m128d vscale = _mm_set1_pd(scale);
  int64_t p = pos;
  size_t i = 0;
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(dst + i, _mm_mul_pd(nextTwo(field, p), vscale));
  for (; i < n; ++i) dst[i] = static_cast<double>(TPDFStep(field, p)) * scale;
  return p;
}

int64_t addDitherTPDFSSE2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos) {
  const __m128d vscale = _mm_set1_pd(scale);
  int64_t p = pos;
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d d = _mm_mul_pd(nextTwo(field, p), vscale);
    _mm_storeu_pd(dst + i, _mm_add_pd(d, _mm_loadu_pd(dst + i)));
  }
  for (; i < n; ++i) dst[i] = (static_cast<double>(TPDFStep(field, p)) * scale) + dst[i];
  return p;
}

}  // namespace vectormath::sse2
