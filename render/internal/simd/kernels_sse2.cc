// SSE2 vector routines (baseline on x86-64, so this file needs no extra flags).
#include <emmintrin.h>

#include <cstring>

#include "render/internal/simd/vector_routines.h"

namespace render::simd {

void fillRGBASSE2Asm(uint8_t* dst, uint32_t pattern, int64_t count) {
  if (count <= 0) return;
  const __m128i v = _mm_set1_epi32(static_cast<int>(pattern));
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), v);
  for (; i < count; ++i) std::memcpy(dst + 4 * i, &pattern, 4);
}

// One pixel per step in two registers of two doubles: lanes (0, 1) and (2, 3).
void compSrcOverPlainStraightHspanRGBASSE2Asm(uint8_t* dst, const double* s, const double* f, int64_t count) {
  const __m128d compF255 = _mm_set1_pd(255.0);
  const __m128d compF1 = _mm_set1_pd(1.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d compFHalf = _mm_set1_pd(0.5);
  const __m128i zeroi = _mm_setzero_si128();
  const __m128d s01 = _mm_loadu_pd(s), s23 = _mm_loadu_pd(s + 2);
  const __m128d f01 = _mm_loadu_pd(f), f23 = _mm_loadu_pd(f + 2);
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* p = dst + 4 * i;
    uint32_t px;
    std::memcpy(&px, p, 4);
    __m128i w = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(px)), zeroi), zeroi);
    __m128d lo = _mm_div_pd(_mm_cvtepi32_pd(w), compF255);
    __m128d hi = _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(w, 0xEE)), compF255);
    // Premultiply the colour lanes by the pixel's alpha (lane 3 times 1).
    __m128d a33 = _mm_unpackhi_pd(hi, hi);
    lo = _mm_mul_pd(lo, a33);
    hi = _mm_mul_pd(hi, _mm_unpackhi_pd(hi, compF1));
    // A multiply, then an add: no fused form.
    __m128d t01 = _mm_add_pd(_mm_mul_pd(lo, f01), s01);
    __m128d t23 = _mm_add_pd(_mm_mul_pd(hi, f23), s23);
    __m128d ta = _mm_unpackhi_pd(t23, t23);
    t01 = _mm_div_pd(t01, ta);
    t23 = _mm_div_pd(t23, _mm_unpackhi_pd(t23, compF1));
    // min keeps its second operand for a NaN, so a NaN lane becomes 1.
    t01 = _mm_max_pd(_mm_min_pd(t01, compF1), zero);
    t23 = _mm_max_pd(_mm_min_pd(t23, compF1), zero);
    t01 = _mm_add_pd(_mm_mul_pd(t01, compF255), compFHalf);
    t23 = _mm_add_pd(_mm_mul_pd(t23, compF255), compFHalf);
    __m128i iv = _mm_unpacklo_epi64(_mm_cvttpd_epi32(t01), _mm_cvttpd_epi32(t23));
    iv = _mm_packus_epi16(_mm_packs_epi32(iv, iv), zeroi);
    px = static_cast<uint32_t>(_mm_cvtsi128_si32(iv));
    std::memcpy(p, &px, 4);
  }
}

}  // namespace render::simd
