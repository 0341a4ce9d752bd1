// The 64-point complex64 transform as 8 × 8, shared by the radix-2 and the
// radix-4 codelets (avx512_f32_size64_radix2.cc, _radix4.cc): a radix-8
// butterfly over the eight input vectors, cross twiddles W64^(k·c), an
// in-register 8 × 8 transpose and a second radix-8 butterfly. The two
// codelets differ only in the order of their input loads, so their results
// are identical bit for bit.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// Lane-wise radix-8 butterfly: on return r[k] holds Σ_j r[j]·W8^(j·k), with
// q the quarter turn of the direction and (re1, im1), (re3, im3) the split
// W8^1 and W8^3.
template <bool Inverse>
FFT_AVX512_INLINE void radix8Size64(__m512 (&r)[8], __m512 q, __m512 re1, __m512 im1, __m512 re3, __m512 im3) {
  __m512 a[4], b[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    a[i] = add(r[i], r[i + 4]);
    b[i] = sub(r[i], r[i + 4]);
  }
  const __m512 qb2 = rotate(b[2], q), qb3 = rotate(b[3], q);
  const __m512 e0 = add(a[0], a[2]), e1 = add(b[0], qb2), e2 = sub(a[0], a[2]), e3 = sub(b[0], qb2);
  const __m512 o0 = add(a[1], a[3]), o1 = add(b[1], qb3), o2 = sub(a[1], a[3]), o3 = sub(b[1], qb3);
  const __m512 t1 = twiddleSplit<Inverse>(o1, re1, im1);
  const __m512 t2 = rotate(o2, q);
  const __m512 t3 = twiddleSplit<Inverse>(o3, re3, im3);
  r[0] = add(e0, o0);
  r[4] = sub(e0, o0);
  r[1] = add(e1, t1);
  r[5] = sub(e1, t1);
  r[2] = add(e2, t2);
  r[6] = sub(e2, t2);
  r[3] = add(e3, t3);
  r[7] = sub(e3, t3);
}

// u[c] lane k := z[k] lane c. 64-bit unpacks of neighbouring rows, two-source
// permutes with the two index vectors, then 128-bit chunk shuffles.
FFT_AVX512_INLINE void transposeSize64(__m512 (&z)[8]) {
  __m512d lo[4], hi[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    lo[i] = _mm512_unpacklo_pd(_mm512_castps_pd(z[2 * i]), _mm512_castps_pd(z[2 * i + 1]));
    hi[i] = _mm512_unpackhi_pd(_mm512_castps_pd(z[2 * i]), _mm512_castps_pd(z[2 * i + 1]));
  }
  const __m512i idx0 = loadIndex(avx512F32Size64TransIdx), idx1 = loadIndex(avx512F32Size64TransIdx + 8);
  // From the pairs (rows 0–3, rows 4–7): columns (0, 4), (2, 6) of lo, (1, 5), (3, 7) of hi.
  const __m512d l0 = _mm512_permutex2var_pd(lo[0], idx0, lo[1]), l1 = _mm512_permutex2var_pd(lo[2], idx0, lo[3]);
  const __m512d l2 = _mm512_permutex2var_pd(lo[0], idx1, lo[1]), l3 = _mm512_permutex2var_pd(lo[2], idx1, lo[3]);
  const __m512d h0 = _mm512_permutex2var_pd(hi[0], idx0, hi[1]), h1 = _mm512_permutex2var_pd(hi[2], idx0, hi[3]);
  const __m512d h2 = _mm512_permutex2var_pd(hi[0], idx1, hi[1]), h3 = _mm512_permutex2var_pd(hi[2], idx1, hi[3]);
  z[0] = _mm512_castpd_ps(chunks<0, 1, 0, 1>(l0, l1));
  z[4] = _mm512_castpd_ps(chunks<2, 3, 2, 3>(l0, l1));
  z[2] = _mm512_castpd_ps(chunks<0, 1, 0, 1>(l2, l3));
  z[6] = _mm512_castpd_ps(chunks<2, 3, 2, 3>(l2, l3));
  z[1] = _mm512_castpd_ps(chunks<0, 1, 0, 1>(h0, h1));
  z[5] = _mm512_castpd_ps(chunks<2, 3, 2, 3>(h0, h1));
  z[3] = _mm512_castpd_ps(chunks<0, 1, 0, 1>(h2, h3));
  z[7] = _mm512_castpd_ps(chunks<2, 3, 2, 3>(h2, h3));
}

// Input vectors are loaded in the order 0 … 7 (radix-4 codelet) or 0, 4, 2,
// 6, 1, 5, 3, 7 (radix-2 codelet).
template <bool Inverse, bool BitReversedLoads>
bool size64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(64, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m512 re1 = broadcast(tw[8].re), im1 = broadcast(tw[8].im);
  const __m512 re3 = broadcast(tw[24].re), im3 = broadcast(tw[24].im);
  const __m512 q = broadcastMask(Inverse ? maskNegLoPS : maskNegHiPS);
  constexpr int bitReversed[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  __m512 r[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const int v = BitReversedLoads ? bitReversed[i] : i;
    r[v] = load(src + 8 * v);
  }
  radix8Size64<Inverse>(r, q, re1, im1, re3, im3);
  // Lane c of r[k] times W64^(k·c).
#pragma GCC unroll 7
  for (int k = 1; k < 8; ++k) {
    const float* row = avx512F32Size64CrossTw.v + 32 * (k - 1);
    r[k] = twiddleSplit<Inverse>(r[k], loadConst(row), loadConst(row + 16));
  }
  transposeSize64(r);
  radix8Size64<Inverse>(r, q, re1, im1, re3, im3);
  const __m512 s = broadcast(sixtyFourth32);
#pragma GCC unroll 8
  for (int m = 0; m < 8; ++m) store(dst + 8 * m, Inverse ? mul(r[m], s) : r[m]);
  return true;
}

}  // namespace
}  // namespace fft::amd64
