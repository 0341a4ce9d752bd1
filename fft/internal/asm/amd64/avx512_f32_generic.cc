// Radix-2 decimation-in-time transform of complex64 for any power of two from
// 16 points, over a bit-reversed copy of the input in the work buffer (dst,
// or scratch when dst is src). Every butterfly is a + t, a − t with
// t = b·w the fused two-step product (the conjugate one in the inverse), so
// the result depends neither on how many butterflies run per instruction nor
// on the order of the independent ones: the first pass gathers eight inputs
// through the table and runs spans 2, 4 and 8 inside the vector; the later
// spans run eight butterflies per vector step, up to three spans per sweep,
// those up to 2048 points block by block. No mask register is used.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// Lane indices over two loads that end at the last value wanted, so nothing
// past it is read: (p[0 … 7], p[7 … 14]) for stride 2; (p[0 … 7], p[8 … 15])
// into lanes 0 … 3 and (p[16 … 23], p[21 … 28]) into lanes 4 … 7 for stride 4.
alignas(64) constexpr std::int64_t everySecond[8] = {0, 2, 4, 6, 9, 11, 13, 15};
alignas(64) constexpr std::int64_t everyFourth[8] = {0, 4, 8, 12, 0, 4, 11, 15};

// (p[0], p[stride], …, p[7·stride]): contiguous loads and permutes for the
// strides 1, 2 and 4, single-value loads for the others.
FFT_AVX512_INLINE __m512 gatherStrided(const complex64* p, std::int64_t stride) {
  const auto pd = [](__m512 v) { return _mm512_castps_pd(v); };
  switch (stride) {
    case 1:
      return load(p);
    case 2:
      return _mm512_castpd_ps(_mm512_permutex2var_pd(pd(load(p)), loadIndex(everySecond), pd(load(p + 7))));
    case 4: {
      const __m512i idx = loadIndex(everyFourth);
      const __m512d lo = _mm512_permutex2var_pd(pd(load(p)), idx, pd(load(p + 8)));
      const __m512d hi = _mm512_permutex2var_pd(pd(load(p + 16)), idx, pd(load(p + 21)));
      return _mm512_castpd_ps(chunks<0, 1, 2, 3>(lo, hi));
    }
    default:
      return gather(p, 0, stride, 2 * stride, 3 * stride, 4 * stride, 5 * stride, 6 * stride, 7 * stride);
  }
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

// K consecutive spans s, 2s, … between vectors, in registers: x[m] holds
// work[b + j + m·s/2 …], m < 2^K; at span s·2^t the pair (m, m + 2^t) (bit t
// of m clear) takes the factor tw[(j + (m mod 2^t)·s/2)·n/(s·2^t)], which
// w[2^t − 1 + (m mod 2^t)] holds for the eight j.
template <bool Inverse, int K>
FFT_AVX512_INLINE void fusedSpans(__m512 (&x)[1 << K], const __m512 (&re)[(1 << K) - 1],
                                  const __m512 (&im)[(1 << K) - 1]) {
#pragma GCC unroll 3
  for (int t = 0; t < K; ++t) {
    const int d = 1 << t;
#pragma GCC unroll 8
    for (int m = 0; m < (1 << K); ++m) {
      if ((m & d) != 0) continue;
      const int f = d - 1 + (m & (d - 1));
      const __m512 a = x[m], u = twiddleSplit<Inverse>(x[m + d], re[f], im[f]);
      x[m] = add(a, u);
      x[m + d] = sub(a, u);
    }
  }
}

// The factors of fusedSpans for the eight j from j0 on.
template <int K>
FFT_AVX512_INLINE void fusedFactors(const complex64* tw, std::int64_t n, std::int64_t span, std::int64_t j0,
                                    __m512 (&re)[(1 << K) - 1], __m512 (&im)[(1 << K) - 1]) {
  const std::int64_t h = span / 2;
  // Factor f belongs to span span·2^t, pair remainder r: f = 2^t − 1 + r.
#pragma GCC unroll 7
  for (int f = 0; f < (1 << K) - 1; ++f) {
    const int t = 31 - __builtin_clz(static_cast<unsigned>(f + 1));
    const int r = f + 1 - (1 << t);
    const std::int64_t step = n / (span << t);
    const __m512 w = gatherStrided(tw + (j0 + r * h) * step, step);
    re[f] = realParts(w);
    im[f] = imagParts(w);
  }
}

// Spans span … span·2^(K−1) over the first len values of work (a multiple
// of the largest span); n is the transform size.
template <bool Inverse, int K>
FFT_AVX512_INLINE void spans(complex64* work, std::int64_t len, const complex64* tw, std::int64_t n,
                             std::int64_t span) {
  const std::int64_t h = span / 2;
  for (std::int64_t j = 0; j < h; j += 8) {
    __m512 re[(1 << K) - 1], im[(1 << K) - 1];
    fusedFactors<K>(tw, n, span, j, re, im);
    for (std::int64_t b = j; b < len; b += h << K) {
      __m512 x[1 << K];
#pragma GCC unroll 8
      for (int m = 0; m < (1 << K); ++m) x[m] = load(work + b + m * h);
      fusedSpans<Inverse, K>(x, re, im);
#pragma GCC unroll 8
      for (int m = 0; m < (1 << K); ++m) store(work + b + m * h, x[m]);
    }
  }
}

// Spans from … to (powers of two, from ≥ 16) over the first len values of
// work: one or two alone, then three at a time.
template <bool Inverse>
void spanRange(complex64* work, std::int64_t len, const complex64* tw, std::int64_t n, std::int64_t from,
               std::int64_t to) {
  std::int64_t count = 0;
  for (std::int64_t s = from; s <= to; s *= 2) ++count;
  std::int64_t span = from;
  if (count % 3 == 1) {
    spans<Inverse, 1>(work, len, tw, n, span);
    span *= 2;
  } else if (count % 3 == 2) {
    spans<Inverse, 2>(work, len, tw, n, span);
    span *= 4;
  }
  for (; span <= to; span *= 8) spans<Inverse, 3>(work, len, tw, n, span);
}

// Spans up to this many values run block by block, each block held in the
// first-level cache; the larger ones then run over the whole buffer.
constexpr std::int64_t cacheBlock = 2048;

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
  // The permutation with spans 2, 4 and 8, vector by vector. The vectors go
  // in bit-reversed order of their index: the order changes nothing in the
  // result, and with a bit-reversal table consecutive steps then read
  // neighbouring inputs.
  const std::int64_t vectors = n / 8;
  for (std::int64_t v = 0, r = 0; v < vectors; ++v) {
    const std::int64_t* idx = bitrev + 8 * r;
    __m512 x = gather(src, idx[0], idx[1], idx[2], idx[3], idx[4], idx[5], idx[6], idx[7]);
    x = spanInVector2<Inverse>(x, w2);
    x = spanInVector4<Inverse>(x, w4, select4);
    store(work + 8 * r, spanInVector8<Inverse>(x, w8));
    // r := the next index in bit-reversed counting.
    std::int64_t bit = vectors / 2;
    while (bit > 0 && (r & bit) != 0) {
      r ^= bit;
      bit /= 2;
    }
    r |= bit;
  }

  // The later spans, eight butterflies per vector step and up to three spans
  // per sweep.
  const std::int64_t block = n < cacheBlock ? n : cacheBlock;
  for (std::int64_t b = 0; b < n; b += block) spanRange<Inverse>(work + b, block, tw, n, 16, block);
  if (n > block) spanRange<Inverse>(work, n, tw, n, 2 * block, n);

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
