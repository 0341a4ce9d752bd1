// AVX2 vector routines. Compiled with -mavx2 (no FMA): run only after a
// feature check, and share no inline code with baseline files. The compiler
// clears the upper register halves (vzeroupper) before each return.
#include <immintrin.h>

#include <cstring>

#include "render/internal/simd/scalar_blend.inc"
#include "render/internal/simd/vector_routines.h"

namespace render::simd {

namespace {

inline __m256i mul16(__m256i x, __m256i w) {
  const __m256i bias128W = _mm256_set1_epi16(128);
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, w), bias128W);
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

inline __m256i blend16(__m256i d, __m256i s, __m256i w) {
  __m256i up = _mm256_subs_epu16(s, d);
  __m256i down = _mm256_subs_epu16(d, s);
  return _mm256_sub_epi16(_mm256_add_epi16(d, mul16(up, w)), mul16(down, w));
}

// Four pixels towards the pattern s by the four covers at c (scaled by a
// unless the colour is opaque).
inline void solid4(uint8_t* dst, const uint8_t* c, __m256i s, __m256i a16, bool opaque) {
  const __m128i alphaDupMask4 = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  uint32_t four;
  std::memcpy(&four, c, 4);
  __m256i w = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), alphaDupMask4));
  if (!opaque) w = mul16(w, a16);
  __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)));
  d = blend16(d, s, w);
  __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(d), _mm256_extracti128_si256(d, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), packed);
}

}  // namespace

void fillRGBAAVX2Asm(uint8_t* dst, uint32_t pattern, int64_t count) {
  if (count <= 0) return;
  const __m256i v = _mm256_set1_epi32(static_cast<int>(pattern));
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), v);
  for (; i < count; ++i) std::memcpy(dst + 4 * i, &pattern, 4);
}

void copyMask1U8AVX2Asm(uint8_t* dst, const uint8_t* src, int64_t count) {
  int64_t i = 0;
  for (; i + 32 <= count; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
  }
  if (i + 16 <= count) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    i += 16;
  }
  for (; i < count; ++i) dst[i] = src[i];
}

// Eight pixels per block: 16 bytes at the block's start and 16 at its byte
// 12, one 4-pixel group in each register half.
void rgb24ToGrayU8AVX2Asm(uint8_t* dst, const uint8_t* src, int64_t blocks) {
  const __m256i maskExtractRG32 = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i maskExtractGB32 = _mm256_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   1, 2, 4, 5, 7, 8, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i weightRGBase32 = _mm256_set1_epi16(77 | 51 << 8);
  const __m256i weightRGExtra32 = _mm256_set1_epi16(99 << 8);
  const __m256i weightGBBlue32 = _mm256_set1_epi16(29 << 8);
  for (int64_t k = 0; k < blocks; ++k) {
    const uint8_t* s = src + 24 * k;
    __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
    __m256i rg = _mm256_shuffle_epi8(v, maskExtractRG32);
    __m256i gb = _mm256_shuffle_epi8(v, maskExtractGB32);
    __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(rg, weightRGBase32), _mm256_maddubs_epi16(rg, weightRGExtra32)),
        _mm256_maddubs_epi16(gb, weightGBBlue32));
    __m256i g = _mm256_srli_epi16(sum, 8);
    __m128i gray = _mm_packus_epi16(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
    // Bytes 0-3 are the first group, bytes 8-11 the second.
    uint32_t lo = static_cast<uint32_t>(_mm_cvtsi128_si32(gray));
    uint32_t hi = static_cast<uint32_t>(_mm_extract_epi32(gray, 2));
    std::memcpy(dst + 8 * k, &lo, 4);
    std::memcpy(dst + 8 * k + 4, &hi, 4);
  }
}

void blendSolidHspanRGBAAVX2Asm(uint8_t* dst, const uint8_t* covers, uint32_t pattern, uint32_t a, int64_t count) {
  const __m256i s = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pattern)));
  const __m256i a16 = _mm256_set1_epi16(static_cast<short>(a));
  const bool opaque = a == 255;
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    solid4(dst + 4 * i, covers + i, s, a16, opaque);
    solid4(dst + 4 * i + 16, covers + i + 4, s, a16, opaque);
  }
  for (; i + 4 <= count; i += 4) solid4(dst + 4 * i, covers + i, s, a16, opaque);
  uint8_t p[4];
  std::memcpy(p, &pattern, 4);
  for (; i < count; ++i) {
    uint32_t c = covers[i];
    if (c == 0) continue;
    uint8_t* d = dst + 4 * i;
    if (opaque && c == 255) {
      std::memcpy(d, p, 4);
      continue;
    }
    blendPixel(d, p, opaque ? c : mul8(c, a));
  }
}

// One pixel per step with the four lanes in one register.
void compSrcOverPlainStraightHspanRGBAAVX2Asm(uint8_t* dst, const double* s, const double* f, int64_t count) {
  const __m256d compF255 = _mm256_set1_pd(255.0);
  const __m256d compF1 = _mm256_set1_pd(1.0);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d compFHalf = _mm256_set1_pd(0.5);
  const __m256d sv = _mm256_loadu_pd(s);
  const __m256d fv = _mm256_loadu_pd(f);
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* p = dst + 4 * i;
    uint32_t px;
    std::memcpy(&px, p, 4);
    __m256d v = _mm256_div_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(px)))), compF255);
    // Colour lanes times the pixel's alpha; lane 3 times 1.
    v = _mm256_mul_pd(v, _mm256_blend_pd(_mm256_permute4x64_pd(v, 0xFF), compF1, 0x8));
    // A multiply, then an add: no fused form.
    __m256d t = _mm256_add_pd(_mm256_mul_pd(v, fv), sv);
    t = _mm256_div_pd(t, _mm256_blend_pd(_mm256_permute4x64_pd(t, 0xFF), compF1, 0x8));
    // min keeps its second operand for a NaN, so a NaN lane becomes 1.
    t = _mm256_max_pd(_mm256_min_pd(t, compF1), zero);
    t = _mm256_add_pd(_mm256_mul_pd(t, compF255), compFHalf);
    __m128i iv = _mm256_cvttpd_epi32(t);
    iv = _mm_packus_epi16(_mm_packs_epi32(iv, iv), _mm_setzero_si128());
    px = static_cast<uint32_t>(_mm_cvtsi128_si32(iv));
    std::memcpy(p, &px, 4);
  }
}

}  // namespace render::simd
