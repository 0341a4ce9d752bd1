// The radix-8-then-2 scheme of the 128- and 256-point complex64 codelets
// (avx512_f32_size128_radix8_then2.cc, _size256_): an iterative radix-2
// decimation in time on the bit-reversed order. The input reaches that order
// through fixed-offset row loads and 8 × 8 transposes; stages 1 to 3 run
// inside each vector as one radix-8 unit, the later ones between whole
// vectors. Every twiddle multiply is the fused two-step product, the
// conjugate one in the inverse.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// Lanes of the in-vector stages that take the difference: complex lanes 1, 3,
// 5, 7; 2, 3, 6, 7; 4 to 7.
constexpr __mmask16 stage1Lanes = 0xCCCC, stage2Lanes = 0xF0F0, stage3Lanes = 0xFF00;

// The reversal of the low bits bits of i.
constexpr int reverseBits(int i, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
  return r;
}

// Columns of the 8 × 8 block of complex values whose row k starts at
// rows[k]: lane k of column j is rows[k][j].
FFT_AVX512_INLINE void loadTransposed(const complex64* const (&rows)[8], __m512 (&col)[8]) {
  __m512 r[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) r[k] = load(rows[k]);
  transpose8x8(r, col);
}

// Block b of the bit-reversed order of N inputs: the rows of eight values
// that start at (N/8)·rev3(k) + 8b, transposed, so that column j (lane k
// holding x[(N/8)·rev3(k) + 8b + j]) is slot rev_(log2 N − 3)(8b + j).
template <int N>
FFT_AVX512_INLINE void loadBitReversedBlock(const complex64* src, int b, __m512 (&col)[8]) {
  const complex64* const rows[8] = {src + 8 * b,             src + N / 2 + 8 * b, src + N / 4 + 8 * b,
                                    src + 3 * N / 4 + 8 * b, src + N / 8 + 8 * b, src + 5 * N / 8 + 8 * b,
                                    src + 3 * N / 8 + 8 * b, src + 7 * N / 8 + 8 * b};
  loadTransposed(rows, col);
}

struct SplitVec {
  __m512 re, im;
};
FFT_AVX512_INLINE SplitVec splitAt(const complex64* w) {
  const __m512 v = load(w);
  return {realParts(v), imagParts(v)};
}

// Stages 1 to 3 inside one vector: lanes k and k xor h (h = 1, 2, 4) are a
// butterfly pair, the one with bit h set multiplied by its factor in w4
// (stage 2) or w8 (stage 3); all eight lanes are multiplied, the factor 1
// included.
template <bool Inverse>
FFT_AVX512_INLINE __m512 radix8Unit(__m512 v, SplitVec w4, SplitVec w8) {
  __m512 sw = _mm512_permute_ps(v, 0x4E);  // lane k xor 1
  v = _mm512_mask_sub_ps(add(v, sw), stage1Lanes, sw, v);
  __m512 m = twiddleSplit<Inverse>(v, w4.re, w4.im);
  sw = chunks<1, 0, 3, 2>(m, m);  // lane k xor 2
  v = _mm512_mask_sub_ps(add(m, sw), stage2Lanes, sw, m);
  m = twiddleSplit<Inverse>(v, w8.re, w8.im);
  sw = chunks<2, 3, 0, 1>(m, m);  // lane k xor 4
  return _mm512_mask_sub_ps(add(m, sw), stage3Lanes, sw, m);
}

// a, b := a + t, a − t with t = b·w (w split).
template <bool Inverse>
FFT_AVX512_INLINE void butterfly(__m512& a, __m512& b, SplitVec w) {
  const __m512 t = twiddleSplit<Inverse>(b, w.re, w.im);
  b = sub(a, t);
  a = add(a, t);
}

// One stage between vectors: slots s and s + H for every s with bit H clear,
// the pair's factors in vector s mod H of w (W_(16H)^(8·(s mod H) + k)).
template <bool Inverse, int H>
FFT_AVX512_INLINE void vectorStage(__m512 (&r)[16], const complex64* w) {
#pragma GCC unroll 16
  for (int s = 0; s < 16; ++s) {
    if ((s & H) == 0) butterfly<Inverse>(r[s], r[s + H], splitAt(w + 8 * (s % H)));
  }
}

// A 128-point transform of sixteen slots in bit-reversed order, natural order
// out; stage 7 takes W128^k, k = 0 … 63, from w128.
template <bool Inverse>
FFT_AVX512_INLINE void transform128(__m512 (&r)[16], const complex64* w128) {
  const SplitVec w4 = splitAt(avx512f32Radix8W4.v), w8 = splitAt(avx512f32Radix8W8.v);
#pragma GCC unroll 16
  for (int s = 0; s < 16; ++s) r[s] = radix8Unit<Inverse>(r[s], w4, w8);
  vectorStage<Inverse, 1>(r, avx512f32Radix8W16.v);
  vectorStage<Inverse, 2>(r, avx512f32Radix8W32.v);
  vectorStage<Inverse, 4>(r, avx512f32Radix8W64.v);
  vectorStage<Inverse, 8>(r, w128);
}

}  // namespace
}  // namespace fft::amd64
