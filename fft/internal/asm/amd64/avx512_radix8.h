// The variable-size radix-8 ladder shared by the AVX-512 kernels of both
// precisions (avx512_f32_radix8.cc, avx512_f64_radix8.cc): a first pass that
// gathers each octet through the group starts, runs the 8-point butterfly
// and scales; radix-8 passes with the prepared twiddle table while
// 8·span ≤ limit; a radix-2 or radix-4 closing pass. Every operation on a
// value is the one the AVX2 ladder kernels perform, so for one precision the
// two give the same bits; only the number of values per vector differs.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/radix8_butterfly.h"

namespace fft::amd64 {
namespace {

// x·w: p = (x.im·w.im, x.re·w.im) rounded, then (w.re·x.re − p.re,
// w.re·x.im + p.im) fused. The prepared table is already conjugated for the
// inverse, so both directions use this form.
template <class T, class V>
FFT_AVX512_INLINE V twiddleAt(V x, const T* w) {
  return twiddle<false>(x, load(w));
}

// Per precision, Traits supplies T, Real and V (element, part and vector
// types), Lanes (values per vector), MinSize, root2, the quarter-turn mask of
// a direction, gatherLeg (input j of Lanes octets side by side) and
// storeOctets (those octets' outputs transposed so that each octet's eight
// values are stored together).

// First pass over octets g … g + Lanes − 1: input j of octet g + i is
// src[groups[i] + j·n/8]; butterfly, scale, then work[8(g + i) + j].
template <class Traits>
FFT_AVX512_INLINE void firstPass(typename Traits::T* work, const typename Traits::T* src, std::int64_t n,
                                 const std::int32_t* groups, std::int64_t g, typename Traits::V q,
                                 typename Traits::V c, typename Traits::V scale) {
  using V = typename Traits::V;
  const std::int64_t stride = n / 8;
  V x[8];
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) x[j] = Traits::gatherLeg(src + j * stride, groups);
  butterfly8(x, q, c);
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) x[j] = mul(x[j], scale);
  Traits::storeOctets(work + 8 * g, x);
}

template <class Traits>
bool radix8Ladder(typename Traits::T* dst, std::int64_t dstLen, const typename Traits::T* src, std::int64_t srcLen,
                  const typename Traits::T* tw, std::int64_t twiddleLen, typename Traits::T* scratch,
                  std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen, std::int64_t limit,
                  bool inverse, typename Traits::Real scale) {
  using T = typename Traits::T;
  using V = typename Traits::V;
  constexpr std::int64_t lanes = Traits::Lanes;
  const std::int64_t n = srcLen;
  if (n < Traits::MinSize || dstLen < n || scratchLen < n || twiddleLen < n + 8 || groupsLen < n / 8) return false;
  T* work = dst == src ? scratch : dst;
  const V q = Traits::quarterTurnMask(inverse);
  const V c = broadcast(Traits::root2);

  // First pass: octets g … g + Lanes − 1 side by side, scaled, each octet's
  // outputs stored together.
  const V s = broadcast(scale);
  for (std::int64_t g = 0; g < n / 8; g += lanes) firstPass<Traits>(work, src, n, groups + g, g, q, c, s);

  // Radix-8 passes.
  std::int64_t off = 0;
  for (std::int64_t span = 8; 8 * span <= limit; span *= 8) {
    for (std::int64_t b = 0; b < n; b += 8 * span) {
      for (std::int64_t k = 0; k < span; k += lanes) {
        V x[8];
        T* base = work + b + k;
        x[0] = load(base);
#pragma GCC unroll 7
        for (int d = 1; d < 8; ++d) x[d] = twiddleAt(load(base + d * span), tw + off + (d - 1) * span + k);
        butterfly8(x, q, c);
#pragma GCC unroll 8
        for (int d = 0; d < 8; ++d) store(base + d * span, x[d]);
      }
    }
    off += 7 * span;
  }

  // Closing pass.
  if (2 * limit == n) {
    const std::int64_t h = n / 2;
    for (std::int64_t k = 0; k < h; k += lanes) {
      const V a = load(work + k), t = twiddleAt(load(work + k + h), tw + off + k);
      store(work + k, add(a, t));
      store(work + k + h, sub(a, t));
    }
  } else if (4 * limit == n) {
    const std::int64_t m = n / 4;
    for (std::int64_t k = 0; k < m; k += lanes) {
      const V a0 = load(work + k);
      const V a1 = twiddleAt(load(work + k + m), tw + off + k);
      const V a2 = twiddleAt(load(work + k + 2 * m), tw + off + m + k);
      const V a3 = twiddleAt(load(work + k + 3 * m), tw + off + 2 * m + k);
      const V s02 = add(a0, a2), d02 = sub(a0, a2), s13 = add(a1, a3), d13 = sub(a1, a3);
      const V qd = rotate(d13, q);
      store(work + k, add(s02, s13));
      store(work + k + m, add(d02, qd));
      store(work + k + 2 * m, sub(s02, s13));
      store(work + k + 3 * m, sub(d02, qd));
    }
  }

  if (work != dst) {
    for (std::int64_t i = 0; i < n; i += lanes) store(dst + i, load(work + i));
  }
  return true;
}

}  // namespace
}  // namespace fft::amd64
