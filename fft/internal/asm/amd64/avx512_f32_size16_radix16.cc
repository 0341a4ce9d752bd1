// 16-point transform of complex64 in two vectors: four radix-2
// decimation-in-frequency stages, regrouped by 128-bit chunks between them so
// that the last stage leaves every output in its natural place.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

struct Size16Tables {
  // Lane j: W16^j, W8^(j mod 4), W4^(j mod 2), each part in both float lanes.
  alignas(64) float w1Re[16];
  alignas(64) float w1Im[16];
  alignas(64) float w2Re[16];
  alignas(64) float w2Im[16];
  alignas(64) float w3Re[16];
  alignas(64) float w3Im[16];
};

constexpr void setLane(float* re, float* im, int j, complex64 w) {
  re[2 * j] = re[2 * j + 1] = w.re;
  im[2 * j] = im[2 * j + 1] = w.im;
}

constexpr Size16Tables size16Tables() {
  Size16Tables t{};
  for (int j = 0; j < 8; ++j) {
    setLane(t.w1Re, t.w1Im, j, unitRoot(j, 16));
    setLane(t.w2Re, t.w2Im, j, unitRoot(j % 4, 8));
    setLane(t.w3Re, t.w3Im, j, unitRoot(j % 2, 4));
  }
  return t;
}

constexpr Size16Tables avx512c64s16 = size16Tables();
alignas(64) constexpr std::int64_t avx512c64s16Pe[8] = {0, 2, 4, 6, 8, 10, 12, 14};
alignas(64) constexpr std::int64_t avx512c64s16Po[8] = {1, 3, 5, 7, 9, 11, 13, 15};

// s = a + b, d = (a − b)·w lane-wise.
template <bool Inverse>
FFT_AVX512_INLINE void stage(__m512 a, __m512 b, const float* re, const float* im, __m512& s, __m512& d) {
  s = add(a, b);
  d = twiddleSplit<Inverse>(sub(a, b), loadConst(re), loadConst(im));
}

template <bool Inverse>
bool size16(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64*,
            std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(16, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const auto& t = avx512c64s16;
  __m512 s, d;
  stage<Inverse>(load(src), load(src + 8), t.w1Re, t.w1Im, s, d);
  stage<Inverse>(chunks<0, 1, 0, 1>(s, d), chunks<2, 3, 2, 3>(s, d), t.w2Re, t.w2Im, s, d);
  stage<Inverse>(chunks<0, 2, 0, 2>(s, d), chunks<1, 3, 1, 3>(s, d), t.w3Re, t.w3Im, s, d);
  const __m512d sd = _mm512_castps_pd(s), dd = _mm512_castps_pd(d);
  const __m512 e = _mm512_castpd_ps(_mm512_permutex2var_pd(sd, loadIndex(avx512c64s16Pe), dd));
  const __m512 o = _mm512_castpd_ps(_mm512_permutex2var_pd(sd, loadIndex(avx512c64s16Po), dd));
  __m512 lo = add(e, o), hi = sub(e, o);
  if constexpr (Inverse) {
    const __m512 scale = broadcast(sixteenth32);
    lo = mul(lo, scale);
    hi = mul(hi, scale);
  }
  store(dst, lo);
  store(dst + 8, hi);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size16Radix16Complex64, complex64, size16<false>)
FFT_AMD64_CODELET(inverseAVX512Size16Radix16Complex64, complex64, size16<true>)

}  // namespace fft::amd64
