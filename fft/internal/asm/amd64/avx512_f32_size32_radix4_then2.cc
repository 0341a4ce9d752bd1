// 32-point transform of complex64: the 16-point transforms of the even and of
// the odd inputs side by side (value 2k + p of a vector belongs to parity p):
// radix 4, a chunk transpose, twiddles W16^(k·m) from the argument, radix 4;
// then the parities are separated and joined by one radix-2 combine.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

alignas(64) constexpr float negImagPS512x32[16] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f,
                                                   0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
alignas(64) constexpr std::int64_t deintEvenQ512x32[8] = {0, 2, 4, 6, 0, 2, 4, 6};
alignas(64) constexpr std::int64_t deintOddQ512x32[8] = {1, 3, 5, 7, 1, 3, 5, 7};

// One complex64 as the low 64 bits of a vector.
FFT_AVX512_INLINE __m128d load1(const complex64* p) { return _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }

// (tw[a], tw[a], tw[b], tw[b], tw[c], tw[c], tw[d], tw[d]) by one broadcast and
// three masked ones, in split form.
FFT_AVX512_INLINE void pairTwiddles(const complex64* tw, int a, int b, int c, int d, __m512& re, __m512& im) {
  __m512d v = _mm512_broadcastsd_pd(load1(tw + a));
  v = _mm512_mask_broadcastsd_pd(v, 0x0C, load1(tw + b));
  v = _mm512_mask_broadcastsd_pd(v, 0x30, load1(tw + c));
  v = _mm512_mask_broadcastsd_pd(v, 0xC0, load1(tw + d));
  re = realParts(_mm512_castpd_ps(v));
  im = imagParts(_mm512_castpd_ps(v));
}

// The values of index lanes 0 … 3 of a, then of b.
FFT_AVX512_INLINE __m512 deinterleave(const std::int64_t (&index)[8], __m512 a, __m512 b) {
  const __m512i idx = loadIndex(index);
  const __m512d lo = _mm512_permutexvar_pd(idx, _mm512_castps_pd(a));
  return _mm512_castpd_ps(_mm512_mask_permutexvar_pd(lo, 0xF0, idx, _mm512_castps_pd(b)));
}

template <bool Inverse>
bool size32(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(32, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  __m512 re1, im1, re2, im2, re3, im3;
  pairTwiddles(tw, 0, 2, 4, 6, re1, im1);
  pairTwiddles(tw, 0, 4, 8, 12, re2, im2);
  pairTwiddles(tw, 0, 6, 12, 18, re3, im3);
  const __m512 negImag = loadConst(negImagPS512x32);
  __m512 v0 = load(src), v1 = load(src + 8), v2 = load(src + 16), v3 = load(src + 24);
  radix4<Inverse>(v0, v1, v2, v3, negImag);
  transposeChunks(v0, v1, v2, v3);
  v1 = twiddleSplit<Inverse>(v1, re1, im1);
  v2 = twiddleSplit<Inverse>(v2, re2, im2);
  v3 = twiddleSplit<Inverse>(v3, re3, im3);
  radix4<Inverse>(v0, v1, v2, v3, negImag);
  // F_p[0 … 7] and F_p[8 … 15] of the even (g) and odd (h) inputs.
  const __m512 g0 = deinterleave(deintEvenQ512x32, v0, v1), g1 = deinterleave(deintEvenQ512x32, v2, v3);
  const __m512 h0 = deinterleave(deintOddQ512x32, v0, v1), h1 = deinterleave(deintOddQ512x32, v2, v3);
  const __m512 t0 = twiddle<Inverse>(h0, load(tw)), t1 = twiddle<Inverse>(h1, load(tw + 8));
  __m512 out[4] = {add(g0, t0), add(g1, t1), sub(g0, t0), sub(g1, t1)};
  if constexpr (Inverse) {
    const __m512 s = broadcast(thirtySecond32);
    for (__m512& o : out) o = mul(o, s);
  }
  store(dst, out[0]);
  store(dst + 8, out[1]);
  store(dst + 16, out[2]);
  store(dst + 24, out[3]);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size32Radix4Then2Complex64, complex64, size32<false>)
FFT_AMD64_CODELET(inverseAVX512Size32Radix4Then2Complex64, complex64, size32<true>)

}  // namespace fft::amd64
