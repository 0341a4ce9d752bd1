// SSSE3 + SSE4.1 vector routines. Compiled with -mssse3 -msse4.1: run only
// after a feature check, and share no inline code with baseline files.
//
// Channels are blended in 16-bit lanes with the bias-and-shift multiply
// (t = x*w + 128; (t + (t >> 8)) >> 8), and d moves towards s as
// d + mul(s - d, w) or d - mul(d - s, w), which equals the signed lerp of the
// portable kernels for all inputs.
#include <immintrin.h>

#include <cstring>

#include "render/internal/simd/scalar_blend.inc"
#include "render/internal/simd/vector_routines.h"

namespace render::simd {

namespace {

inline __m128i mul16(__m128i x, __m128i w) {
  const __m128i bias128W = _mm_set1_epi16(128);
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, w), bias128W);
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i blend16(__m128i d, __m128i s, __m128i w) {
  __m128i up = _mm_subs_epu16(s, d);
  __m128i down = _mm_subs_epu16(d, s);
  return _mm_sub_epi16(_mm_add_epi16(d, mul16(up, w)), mul16(down, w));
}

inline __m128i load2px(const uint8_t* p) { return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }

inline void store2px(uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}

// Two cover bytes, each repeated over the four 16-bit lanes of its pixel.
inline __m128i covers2(const uint8_t* c) {
  uint16_t two;
  std::memcpy(&two, c, 2);
  const __m128i alphaDupMask2 = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1);
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(two), alphaDupMask2);
}

}  // namespace

void copyMask1U8SSE41Asm(uint8_t* dst, const uint8_t* src, int64_t count) {
  int64_t i = 0;
  for (; i + 16 <= count; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
  }
  for (; i < count; ++i) dst[i] = src[i];
}

void rgb24ToGrayU8SSE41Asm(uint8_t* dst, const uint8_t* src, int64_t blocks) {
  // (R, G) and (G, B) byte pairs of 4 packed RGB pixels; the green weight 150
  // is split as 51 + 99 because the multiply-add takes signed weights <= 127.
  const __m128i maskExtractRG16 = _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i maskExtractGB16 = _mm_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i weightRGBase16 = _mm_set1_epi16(77 | 51 << 8);
  const __m128i weightRGExtra16 = _mm_set1_epi16(99 << 8);
  const __m128i weightGBBlue16 = _mm_set1_epi16(29 << 8);
  for (int64_t k = 0; k < blocks; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12 * k));
    __m128i rg = _mm_shuffle_epi8(v, maskExtractRG16);
    __m128i gb = _mm_shuffle_epi8(v, maskExtractGB16);
    // 77R + 51G, 99G and 29B; their sum stays below 65536 (read unsigned).
    __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_maddubs_epi16(rg, weightRGBase16), _mm_maddubs_epi16(rg, weightRGExtra16)),
                                _mm_maddubs_epi16(gb, weightGBBlue16));
    __m128i gray = _mm_packus_epi16(_mm_srli_epi16(sum, 8), _mm_setzero_si128());
    uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(gray));
    std::memcpy(dst + 4 * k, &four, 4);
  }
}

void blendColorHspanRGBASSE41Asm(uint8_t* dst, const uint8_t* src, const uint8_t* covers, int64_t count) {
  // The alpha lanes, and 255 in them (aByteFF16 widened to 16-bit lanes).
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i aByteFF16 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  int64_t i = 0;
  for (; i + 2 <= count; i += 2) {
    __m128i d = load2px(dst + 4 * i);
    __m128i s = load2px(src + 4 * i);
    __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i w = mul16(sa, covers2(covers + i));
    s = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), aByteFF16);  // alpha moves towards 255
    store2px(dst + 4 * i, blend16(d, s, w));
  }
  if (i < count) {
    uint32_t w = mul8(src[4 * i + 3], covers[i]);
    if (w != 0) blendPixel(dst + 4 * i, src + 4 * i, w);
  }
}

void blendHlineRGBASSE41Asm(uint8_t* dst, uint32_t pattern, uint32_t alpha, int64_t count) {
  const __m128i s = _mm_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pattern)));
  const __m128i w = _mm_set1_epi16(static_cast<short>(alpha));
  int64_t i = 0;
  for (; i + 2 <= count; i += 2) store2px(dst + 4 * i, blend16(load2px(dst + 4 * i), s, w));
  if (i < count) {
    uint8_t p[4];
    std::memcpy(p, &pattern, 4);
    blendPixel(dst + 4 * i, p, alpha);
  }
}

// pattern carries alpha 255; the weight is the cover, scaled by a unless
// the colour is opaque.
void blendSolidHspanRGBASSE41Asm(uint8_t* dst, const uint8_t* covers, uint32_t pattern, uint32_t a, int64_t count) {
  const __m128i s = _mm_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pattern)));
  const __m128i a16 = _mm_set1_epi16(static_cast<short>(a));
  int64_t i = 0;
  for (; i + 2 <= count; i += 2) {
    __m128i w = covers2(covers + i);
    if (a != 255) w = mul16(w, a16);
    store2px(dst + 4 * i, blend16(load2px(dst + 4 * i), s, w));
  }
  uint8_t p[4];
  std::memcpy(p, &pattern, 4);
  for (; i < count; ++i) {
    uint32_t c = covers[i];
    if (c == 0) continue;
    if (a == 255 && c == 255) {
      std::memcpy(dst + 4 * i, p, 4);
      continue;
    }
    blendPixel(dst + 4 * i, p, a == 255 ? c : mul8(c, a));
  }
}

// d - mul(d, a) + P per channel, P premultiplied (its alpha byte is a).
void compSrcOverHspanRGBASSE41Asm(uint8_t* dst, uint32_t pattern, uint32_t a, int64_t count) {
  const __m128i p16 = _mm_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pattern)));
  const __m128i a16 = _mm_set1_epi16(static_cast<short>(a));
  int64_t i = 0;
  for (; i + 2 <= count; i += 2) {
    __m128i d = load2px(dst + 4 * i);
    store2px(dst + 4 * i, _mm_add_epi16(_mm_sub_epi16(d, mul16(d, a16)), p16));
  }
  if (i < count) {
    uint8_t p[4];
    std::memcpy(p, &pattern, 4);
    uint8_t* d = dst + 4 * i;
    for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(d[c] - mul8(d[c], a) + p[c]);
  }
}

void premultiplyRGBASSE41Asm(uint8_t* buf, int64_t count) {
  const __m128i alphaMaskPremul = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  const __m128i rgbMaskPremul = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  const __m128i zero = _mm_setzero_si128();
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + 4 * i));
    __m128i lo = _mm_unpacklo_epi8(v, zero);
    __m128i hi = _mm_unpackhi_epi8(v, zero);
    // Weight: the pixel's alpha on its colour lanes, 255 on its alpha lane.
    __m128i wlo = _mm_or_si128(_mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF), rgbMaskPremul), alphaMaskPremul);
    __m128i whi = _mm_or_si128(_mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF), rgbMaskPremul), alphaMaskPremul);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + 4 * i), _mm_packus_epi16(mul16(lo, wlo), mul16(hi, whi)));
  }
  for (; i < count; ++i) {
    uint8_t* p = buf + 4 * i;
    uint32_t a = p[3];
    if (a == 255) continue;
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    p[0] = static_cast<uint8_t>(mul8(p[0], a));
    p[1] = static_cast<uint8_t>(mul8(p[1], a));
    p[2] = static_cast<uint8_t>(mul8(p[2], a));
  }
}

}  // namespace render::simd
