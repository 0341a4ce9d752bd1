// Radix-2 decimation-in-time transform of complex64 for any power of two from
// 16 points, over a bit-reversed copy of the input in the work buffer (dst,
// or scratch when dst is src). Every butterfly is a + t, a − t with
// t = b·w the fused two-step product (the conjugate one in the inverse), so
// the result does not depend on how many butterflies run per instruction:
// the first pass gathers eight inputs through the table and runs spans 2, 4
// and 8 inside the vector, the later spans run eight butterflies per vector
// step. No mask register is used.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

FFT_AVX512_INLINE __m512 gatherStrided(const complex64* p, std::int64_t stride) {
  return gather(p, 0, stride, 2 * stride, 3 * stride, 4 * stride, 5 * stride, 6 * stride, 7 * stride);
}

// Lanes of the pair (a, b) of an in-vector span: a + t in a's lane, a − t in
// b's, with t = b·w from the factor in b's lane of m = v·w.
template <bool Inverse>
FFT_AVX512_INLINE __m512 spanInVector2(__m512 v, __m512 w) {
  const __m512 m = twiddle<Inverse>(v, w);
  const __m512 s = add(v, _mm512_permute_ps(m, 0x4E)), d = sub(_mm512_permute_ps(v, 0x4E), m);
  return _mm512_castpd_ps(_mm512_shuffle_pd(_mm512_castps_pd(s), _mm512_castps_pd(d), 0xAA));
}
template <bool Inverse>
FFT_AVX512_INLINE __m512 spanInVector4(__m512 v, __m512 w, __m512i lowFromSHighFromD) {
  const __m512 m = twiddle<Inverse>(v, w);
  const __m512 s = add(v, chunks<1, 0, 3, 2>(m, m)), d = sub(chunks<1, 0, 3, 2>(v, v), m);
  return _mm512_castpd_ps(_mm512_permutex2var_pd(_mm512_castps_pd(s), lowFromSHighFromD, _mm512_castps_pd(d)));
}
template <bool Inverse>
FFT_AVX512_INLINE __m512 spanInVector8(__m512 v, __m512 w) {
  const __m512 m = twiddle<Inverse>(v, w);
  const __m512 s = add(v, chunks<2, 3, 0, 1>(m, m)), d = sub(chunks<2, 3, 0, 1>(v, v), m);
  return chunks<0, 1, 2, 3>(s, d);
}

alignas(64) constexpr std::int64_t span4Select[8] = {0, 1, 10, 11, 4, 5, 14, 15};

template <bool Inverse>
bool radix2(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen, const std::int64_t* bitrev,
            std::int64_t bitrevLen) {
  const std::int64_t n = srcLen;
  if (n == 0) return true;
  if (dstLen < n || twiddleLen < n || scratchLen < n || bitrevLen < n) return false;
  if (n == 1) {
    dst[0] = src[0];
    return true;
  }
  if ((n & (n - 1)) != 0 || n < 16) return false;
  complex64* work = dst == src ? scratch : dst;

  // Spans 2, 4 and 8: the factors tw[0]; tw[(k mod 2)·n/4]; tw[k·n/8] in the
  // lanes of the pairs' second members (tw[0] fills the others).
  const std::int64_t q = n / 4, e = n / 8;
  const __m512 w2 = gather(tw, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m512 w4 = gather(tw, 0, 0, 0, q, 0, 0, 0, q);
  const __m512 w8 = gather(tw, 0, 0, 0, 0, 0, e, 2 * e, 3 * e);
  const __m512i select4 = loadIndex(span4Select);
  for (std::int64_t i = 0; i < n; i += 8) {
    const std::int64_t* r = bitrev + i;
    __m512 v = gather(src, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    v = spanInVector2<Inverse>(v, w2);
    v = spanInVector4<Inverse>(v, w4, select4);
    v = spanInVector8<Inverse>(v, w8);
    store(work + i, v);
  }

  // Spans from 16 on, eight butterflies per step; the factors of one step
  // serve every block.
  for (std::int64_t span = 16; span <= n; span *= 2) {
    const std::int64_t h = span / 2, step = n / span;
    for (std::int64_t j = 0; j < h; j += 8) {
      const __m512 w = step == 1 ? load(tw + j) : gatherStrided(tw + j * step, step);
      const __m512 re = realParts(w), im = imagParts(w);
      for (std::int64_t b = j; b < n; b += span) {
        const __m512 a = load(work + b);
        const __m512 t = twiddleSplit<Inverse>(load(work + b + h), re, im);
        store(work + b, add(a, t));
        store(work + b + h, sub(a, t));
      }
    }
  }

  if constexpr (Inverse) {
    const __m512 scale = broadcast(one32 / static_cast<float>(n));
    for (std::int64_t i = 0; i < n; i += 8) store(dst + i, mul(load(work + i), scale));
  } else if (work != dst) {
    for (std::int64_t i = 0; i < n; i += 8) store(dst + i, load(work + i));
  }
  return true;
}

}  // namespace

FFT_AMD64_INDEXED_CODELET(forwardAVX512Complex64, complex64, radix2<false>)
FFT_AMD64_INDEXED_CODELET(inverseAVX512Complex64, complex64, radix2<true>)

}  // namespace fft::amd64
