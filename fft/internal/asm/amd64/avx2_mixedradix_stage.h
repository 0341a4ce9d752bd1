// The body of the mixed-radix stage kernels (avx2_f32_mixedradix_stage3 …
// avx2_f64_mixedradix_stage11): one combine stage of radix R over R rows of
// span values, the columns k < K (span rounded down to whole vectors) only;
// the engine's scalar loop takes the rest. The caller guarantees the lengths
// (R·span values in dst, in and table) and that the processor has AVX2 and
// FMA. Every input of a group of columns is loaded before the first of its
// results is stored, so dst may be in.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

inline __m256 fusedAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256d fusedAdd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
// c − a·b, one rounding.
inline __m256 fusedSubtract(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m256d fusedSubtract(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }

// Coef supplies c_p = cos(2πp/R) and s_p = sin(2πp/R), p = 1 … (R−1)/2, as
// vectors: Coef::cosine(p) and Coef::sine(p). negOdd / negEven are the
// 16-byte masks of the forward (−i) and inverse (+i) quarter turn.
template <class T, int R, class Coef, class Mask>
void mixedRadixStage(T* dst, const T* in, const T* table, std::int64_t span, bool inverse, const Mask& negOdd,
                     const Mask& negEven) {
  using V = typename Lanes<T>::Vec;
  constexpr int h = (R - 1) / 2;
  const std::int64_t columns = span & ~(Lanes<T>::width - 1);
  if (columns <= 0) return;
  const V mask = broadcastMask(inverse ? negEven : negOdd);
  for (std::int64_t k = 0; k < columns; k += Lanes<T>::width) {
    // Row 0 enters unmultiplied; the table's row 0 is never read.
    V a[R];
    a[0] = loadVector(in + k);
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) a[j] = mulTwiddle(loadVector(in + k + j * span), loadVector(table + k + j * span));
    V sum[h + 1], diff[h + 1];
#pragma GCC unroll 16
    for (int j = 1; j <= h; ++j) {
      sum[j] = add(a[j], a[R - j]);
      diff[j] = sub(a[j], a[R - j]);
    }
#pragma GCC unroll 16
    for (int m = 1; m <= h; ++m) {
      // t_m = a_0 + Σ S_j·cos(2πjm/R) and u_m = Σ D_j·sin(2πjm/R), each
      // step fused into the running value, j in increasing order; the angle
      // folded onto p ≤ h, where a sine beyond h changes sign.
      V t = a[0];
#pragma GCC unroll 16
      for (int j = 1; j <= h; ++j) {
        const int p = j * m % R;
        t = fusedAdd(sum[j], Coef::cosine(p <= h ? p : R - p), t);
      }
      V u = mul(diff[1], Coef::sine(m));
#pragma GCC unroll 16
      for (int j = 2; j <= h; ++j) {
        const int p = j * m % R;
        u = p <= h ? fusedAdd(diff[j], Coef::sine(p), u) : fusedSubtract(diff[j], Coef::sine(R - p), u);
      }
      const V q = rotate(u, mask);
      storeVector(dst + k + m * span, add(t, q));
      storeVector(dst + k + (R - m) * span, sub(t, q));
    }
    // Row 0 last: a_0 + S_1 + … + S_h left to right; radix 5 as
    // (S_1 + S_2) + a_0.
    V y0;
    if constexpr (R == 5) {
      y0 = add(add(sum[1], sum[2]), a[0]);
    } else {
      y0 = a[0];
#pragma GCC unroll 16
      for (int j = 1; j <= h; ++j) y0 = add(y0, sum[j]);
    }
    storeVector(dst + k, y0);
  }
}

}  // namespace
}  // namespace fft::amd64
