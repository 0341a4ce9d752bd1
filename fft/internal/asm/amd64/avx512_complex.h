// Complex arithmetic shared by the AVX-512 kernels (avx512_* files), as
// overloads for complex64 (__m512: eight values) and complex128 (__m512d: four
// values, one per 128-bit chunk). AVX-512 Foundation only: float XOR goes
// through the 32- and 64-bit integer forms, 128-bit inserts through the
// float32x4 form. Internal linkage only.
#pragma once

// GCC 12's AVX-512 intrinsics start their pass-through operand from a
// self-initialised "undefined" vector, which -W(maybe-)uninitialized reports at
// every use; the warning is about the header, not about this code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

// Helpers of the AVX-512 files are always inlined: the kernels call nothing
// and keep their data in registers across helper boundaries.
#define FFT_AVX512_INLINE [[gnu::always_inline]] inline

namespace fft::amd64 {
namespace {

// ---- Loads and stores, any alignment ----

FFT_AVX512_INLINE __m512 load(const complex64* p) { return _mm512_loadu_ps(&p->re); }
FFT_AVX512_INLINE void store(complex64* p, __m512 v) { _mm512_storeu_ps(&p->re, v); }
FFT_AVX512_INLINE __m512d load(const complex128* p) { return _mm512_loadu_pd(&p->re); }
FFT_AVX512_INLINE void store(complex128* p, __m512d v) { _mm512_storeu_pd(&p->re, v); }

// Values from single-value loads: (p[i0], …, p[i3]) and (p[i0], …, p[i7]).
FFT_AVX512_INLINE __m512d gather(const complex128* p, std::int64_t i0, std::int64_t i1, std::int64_t i2,
                                 std::int64_t i3) {
  __m512 v = _mm512_castps128_ps512(_mm_castpd_ps(_mm_loadu_pd(&p[i0].re)));
  v = _mm512_insertf32x4(v, _mm_castpd_ps(_mm_loadu_pd(&p[i1].re)), 1);
  v = _mm512_insertf32x4(v, _mm_castpd_ps(_mm_loadu_pd(&p[i2].re)), 2);
  v = _mm512_insertf32x4(v, _mm_castpd_ps(_mm_loadu_pd(&p[i3].re)), 3);
  return _mm512_castps_pd(v);
}
FFT_AVX512_INLINE __m128 loadPair(const complex64* a, const complex64* b) {
  const __m128 lo = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  return _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(b));
}
FFT_AVX512_INLINE __m512 gather(const complex64* p, std::int64_t i0, std::int64_t i1, std::int64_t i2,
                                std::int64_t i3, std::int64_t i4, std::int64_t i5, std::int64_t i6, std::int64_t i7) {
  const __m256 lo = _mm256_insertf128_ps(_mm256_castps128_ps256(loadPair(p + i0, p + i1)), loadPair(p + i2, p + i3), 1);
  const __m256 hi = _mm256_insertf128_ps(_mm256_castps128_ps256(loadPair(p + i4, p + i5)), loadPair(p + i6, p + i7), 1);
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
}

// A 64-byte constant table.
FFT_AVX512_INLINE __m512 loadConst(const float* p) { return _mm512_load_ps(p); }
FFT_AVX512_INLINE __m512d loadConst(const double* p) { return _mm512_load_pd(p); }
FFT_AVX512_INLINE __m512i loadIndex(const std::int64_t* p) { return _mm512_load_si512(p); }

// A 16-byte mask of frame.h repeated over the four chunks.
FFT_AVX512_INLINE __m512 broadcastMask(const float (&mask)[4]) { return _mm512_broadcast_f32x4(_mm_load_ps(mask)); }

// ---- Bitwise ----

FFT_AVX512_INLINE __m512 xorBits(__m512 a, __m512 b) {
  return _mm512_castsi512_ps(_mm512_xor_epi32(_mm512_castps_si512(a), _mm512_castps_si512(b)));
}
FFT_AVX512_INLINE __m512d xorBits(__m512d a, __m512d b) {
  return _mm512_castsi512_pd(_mm512_xor_epi64(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}

// ---- Lane moves ----

// Real and imaginary parts of every value exchanged.
FFT_AVX512_INLINE __m512 swapParts(__m512 z) { return _mm512_permute_ps(z, 0xB1); }
FFT_AVX512_INLINE __m512d swapParts(__m512d z) { return _mm512_permute_pd(z, 0x55); }

// Each value's real part, respectively imaginary part, in both of its lanes.
FFT_AVX512_INLINE __m512 realParts(__m512 w) { return _mm512_moveldup_ps(w); }
FFT_AVX512_INLINE __m512 imagParts(__m512 w) { return _mm512_movehdup_ps(w); }
FFT_AVX512_INLINE __m512d realParts(__m512d w) { return _mm512_movedup_pd(w); }
FFT_AVX512_INLINE __m512d imagParts(__m512d w) { return _mm512_permute_pd(w, 0xFF); }

// Chunks (a.i, a.j, b.k, b.l) of two vectors, 128 bits each.
template <int I, int J, int K, int L>
FFT_AVX512_INLINE __m512 chunks(__m512 a, __m512 b) {
  return _mm512_shuffle_f32x4(a, b, I | J << 2 | K << 4 | L << 6);
}
template <int I, int J, int K, int L>
FFT_AVX512_INLINE __m512d chunks(__m512d a, __m512d b) {
  return _mm512_shuffle_f64x2(a, b, I | J << 2 | K << 4 | L << 6);
}

// Transposes the 4 × 4 block of 128-bit chunks: afterwards chunk m of v_j
// holds what chunk j of v_m held. Even and odd chunks of two vectors, then
// the same on the results.
template <class V>
FFT_AVX512_INLINE void transposeChunks(V& v0, V& v1, V& v2, V& v3) {
  const V e01 = chunks<0, 2, 0, 2>(v0, v1), o01 = chunks<1, 3, 1, 3>(v0, v1);
  const V e23 = chunks<0, 2, 0, 2>(v2, v3), o23 = chunks<1, 3, 1, 3>(v2, v3);
  v0 = chunks<0, 2, 0, 2>(e01, e23);
  v2 = chunks<1, 3, 1, 3>(e01, e23);
  v1 = chunks<0, 2, 0, 2>(o01, o23);
  v3 = chunks<1, 3, 1, 3>(o01, o23);
}

// Lane k of col[j] := lane j of row[k], for 8 × 8 complex64 values: 64-bit
// interleaves of neighbouring rows, then two passes of 128-bit chunk shuffles.
FFT_AVX512_INLINE void transpose8x8(const __m512 (&row)[8], __m512 (&col)[8]) {
  __m512d lo[4], hi[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const __m512d a = _mm512_castps_pd(row[2 * i]), b = _mm512_castps_pd(row[2 * i + 1]);
    lo[i] = _mm512_unpacklo_pd(a, b);  // rows 2i, 2i+1 of columns 0, 2, 4, 6
    hi[i] = _mm512_unpackhi_pd(a, b);  // … of columns 1, 3, 5, 7
  }
  // Rows 0–3 (then 4–7) of columns (0, 4) and (2, 6), likewise for hi.
  const __m512d l04a = chunks<0, 2, 0, 2>(lo[0], lo[1]), l26a = chunks<1, 3, 1, 3>(lo[0], lo[1]);
  const __m512d l04b = chunks<0, 2, 0, 2>(lo[2], lo[3]), l26b = chunks<1, 3, 1, 3>(lo[2], lo[3]);
  const __m512d h15a = chunks<0, 2, 0, 2>(hi[0], hi[1]), h37a = chunks<1, 3, 1, 3>(hi[0], hi[1]);
  const __m512d h15b = chunks<0, 2, 0, 2>(hi[2], hi[3]), h37b = chunks<1, 3, 1, 3>(hi[2], hi[3]);
  col[0] = _mm512_castpd_ps(chunks<0, 2, 0, 2>(l04a, l04b));
  col[4] = _mm512_castpd_ps(chunks<1, 3, 1, 3>(l04a, l04b));
  col[2] = _mm512_castpd_ps(chunks<0, 2, 0, 2>(l26a, l26b));
  col[6] = _mm512_castpd_ps(chunks<1, 3, 1, 3>(l26a, l26b));
  col[1] = _mm512_castpd_ps(chunks<0, 2, 0, 2>(h15a, h15b));
  col[5] = _mm512_castpd_ps(chunks<1, 3, 1, 3>(h15a, h15b));
  col[3] = _mm512_castpd_ps(chunks<0, 2, 0, 2>(h37a, h37b));
  col[7] = _mm512_castpd_ps(chunks<1, 3, 1, 3>(h37a, h37b));
}

// ---- Quarter turns, exact ----

// The parts exchanged, then the sign bits of mask flipped: with the
// imaginary-lane mask −i·z, with the real-lane mask +i·z.
template <class V>
FFT_AVX512_INLINE V rotate(V z, V mask) {
  return xorBits(swapParts(z), mask);
}

// ---- Products by twiddle factors in split form ----
// re and im hold each factor's real, respectively imaginary, part in both
// lanes of its value. p = swap(z)·im is rounded, then one fused step per lane:
// z·w = (z.re·w.re − p.re, z.im·w.re + p.im), and the conjugate product
// z·conj(w) = (z.re·w.re + p.re, z.im·w.re − p.im).

FFT_AVX512_INLINE __m512 mulSplit(__m512 z, __m512 re, __m512 im) {
  return _mm512_fmaddsub_ps(z, re, _mm512_mul_ps(swapParts(z), im));
}
FFT_AVX512_INLINE __m512 mulConjSplit(__m512 z, __m512 re, __m512 im) {
  return _mm512_fmsubadd_ps(z, re, _mm512_mul_ps(swapParts(z), im));
}
FFT_AVX512_INLINE __m512d mulSplit(__m512d z, __m512d re, __m512d im) {
  return _mm512_fmaddsub_pd(z, re, _mm512_mul_pd(swapParts(z), im));
}
FFT_AVX512_INLINE __m512d mulConjSplit(__m512d z, __m512d re, __m512d im) {
  return _mm512_fmsubadd_pd(z, re, _mm512_mul_pd(swapParts(z), im));
}

// The forward product, or the conjugate one for the inverse.
template <bool Inverse, class V>
FFT_AVX512_INLINE V twiddleSplit(V z, V re, V im) {
  if constexpr (Inverse) {
    return mulConjSplit(z, re, im);
  } else {
    return mulSplit(z, re, im);
  }
}

// The same with w in plain interleaved form.
template <bool Inverse, class V>
FFT_AVX512_INLINE V twiddle(V z, V w) {
  return twiddleSplit<Inverse>(z, realParts(w), imagParts(w));
}

// ---- Arithmetic overloads ----

FFT_AVX512_INLINE __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
FFT_AVX512_INLINE __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
FFT_AVX512_INLINE __m512 mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
FFT_AVX512_INLINE __m512d add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
FFT_AVX512_INLINE __m512d sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
FFT_AVX512_INLINE __m512d mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }

FFT_AVX512_INLINE __m512 broadcast(float x) { return _mm512_set1_ps(x); }
FFT_AVX512_INLINE __m512d broadcast(double x) { return _mm512_set1_pd(x); }

// ---- Radix-4 butterfly, lane-wise ----
// s0 = a + c, s1 = a − c, s2 = b + d, s3 = b − d, t = −i·s3 (negImag: the
// imaginary-lane mask); forward a = s0 + s2, b = s1 + t, c = s0 − s2,
// d = s1 − t; the inverse exchanges the last two, so b carries +i·s3.
template <bool Inverse, class V>
FFT_AVX512_INLINE void radix4(V& a, V& b, V& c, V& d, V negImag) {
  const V s0 = add(a, c), s1 = sub(a, c), s2 = add(b, d), s3 = sub(b, d);
  const V t = rotate(s3, negImag);
  a = add(s0, s2);
  c = sub(s0, s2);
  if constexpr (Inverse) {
    b = sub(s1, t);
    d = add(s1, t);
  } else {
    b = add(s1, t);
    d = sub(s1, t);
  }
}

}  // namespace
}  // namespace fft::amd64
