// The step kernels of the 384-point codelet (avx2_f32_size384_mixed,
// avx2_f64_size384_mixed), in place on the first 384 values of x seen as
// three rows of 128: the radix-3 butterflies down the columns and the
// twiddle steps of rows 1 and 2. Each does nothing when x holds fewer than
// 384 values; the twiddle table (W_384^k, entries 0 … 255 read) is not
// checked. No fused multiply-add in the butterflies; the twiddle products
// are fused with the twiddle swapped.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

// s = b + c, d = b − c; y0 = a + s; t = a + s·(−1/2) (rounded product, then
// the sum); u = rot(d)·(√3/2); y1 = t + u, y2 = t − u. rot(d) is −i·d
// forward, +i·d inverse.
template <class T, bool Inverse>
void radix3Butterflies384(T* x, std::int64_t len, RealOf<T> half, RealOf<T> root) {
  using V = typename Lanes<T>::Vec;
  if (len < 384) return;
  const V h = splat(half), r = splat(root);
  V mask;
  if constexpr (Lanes<T>::width == 4) {
    mask = broadcastMask(Inverse ? maskNegLoPS : maskNegHiPS);
  } else {
    mask = broadcastMask(Inverse ? maskNegLoPD : maskNegHiPD);
  }
  for (std::int64_t j = 0; j < 128; j += Lanes<T>::width) {
    const V a = loadVector(x + j), b = loadVector(x + 128 + j), c = loadVector(x + 256 + j);
    const V s = add(b, c), d = sub(b, c);
    const V t = add(a, mul(s, h));
    const V u = mul(rotate(d, mask), r);
    storeVector(x + j, add(a, s));
    storeVector(x + 128 + j, add(t, u));
    storeVector(x + 256 + j, sub(t, u));
  }
}

// twiddle[2j], twiddle[2j + 2], … : every second entry from 2j.
inline __m256 everySecond(const complex64* tw) {
  const __m256d a = _mm256_castps_pd(load4(tw)), b = _mm256_castps_pd(load4(tw + 4));
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8));
}
inline __m256d everySecond(const complex128* tw) { return load1Pair(tw, tw + 2); }

// x[128 + j] ·= twiddle[j], then x[256 + j] ·= twiddle[2j], each factor
// conjugated with Conj.
template <class T, bool Conj>
void applyTwiddle384(T* x, std::int64_t len, const T* tw) {
  using V = typename Lanes<T>::Vec;
  if (len < 384) return;
  V conj;
  if constexpr (Lanes<T>::width == 4) {
    conj = loadMask(conjMask384);
  } else {
    conj = loadMask(conjMask384f64);
  }
  const auto factor = [&](V w) { return Conj ? xorBits(w, conj) : w; };
  for (std::int64_t j = 0; j < 128; j += Lanes<T>::width) {
    storeVector(x + 128 + j, mulTwiddle(loadVector(x + 128 + j), factor(loadVector(tw + j))));
  }
  for (std::int64_t j = 0; j < 128; j += Lanes<T>::width) {
    storeVector(x + 256 + j, mulTwiddle(loadVector(x + 256 + j), factor(everySecond(tw + 2 * j))));
  }
}

}  // namespace
}  // namespace fft::amd64
