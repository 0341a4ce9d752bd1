// Bodies shared by the SSE2 complex128 codelets (sse2_f64_* files): one
// complex128 per 128-bit vector, real part in the low lane. No fused
// multiply-add anywhere: every product, sum and difference is rounded on its
// own. Each kernel file instantiates these for its size, scheme and direction.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/tables.h"

namespace fft::amd64 {
namespace {

using Vec = __m128d;

inline Vec load(const complex128* p) { return _mm_loadu_pd(&p->re); }
inline void store(complex128* p, Vec v) { _mm_storeu_pd(&p->re, v); }

// r(z): −i·z forward, +i·z inverse, exact: the parts swapped and one sign bit
// flipped.
template <bool Inverse>
inline Vec rotate(Vec z) {
  return _mm_xor_pd(_mm_shuffle_pd(z, z, 1), _mm_load_pd(Inverse ? maskNegLoPD : maskNegHiPD));
}

// w⊗z: (z.re, z.re)·(w.re, w.im) plus (z.im, z.im)·(w.im, w.re) with its low
// lane negated. The inverse first flips the sign of w.im, so it multiplies by
// the conjugate of w.
template <bool Inverse>
inline Vec twiddle(Vec w, Vec z) {
  if constexpr (Inverse) w = _mm_xor_pd(w, _mm_load_pd(maskNegHiPD));
  const Vec byRe = _mm_mul_pd(_mm_unpacklo_pd(z, z), w);
  const Vec byIm = _mm_mul_pd(_mm_unpackhi_pd(z, z), _mm_shuffle_pd(w, w, 1));
  return _mm_add_pd(byRe, _mm_xor_pd(byIm, _mm_load_pd(maskNegLoPD)));
}

// The 4-point transform F, in place: s0 = u0 + u2, d0 = u0 − u2,
// s1 = u1 + u3, d1 = u1 − u3; U0 = s0 + s1, U1 = d0 + r(d1), U2 = s0 − s1,
// U3 = d0 − r(d1).
template <bool Inverse>
inline void transform4(Vec& u0, Vec& u1, Vec& u2, Vec& u3) {
  const Vec s0 = _mm_add_pd(u0, u2), d0 = _mm_sub_pd(u0, u2);
  const Vec s1 = _mm_add_pd(u1, u3), d1 = _mm_sub_pd(u1, u3);
  const Vec rd1 = rotate<Inverse>(d1);
  u0 = _mm_add_pd(s0, s1);
  u1 = _mm_add_pd(d0, rd1);
  u2 = _mm_sub_pd(s0, s1);
  u3 = _mm_sub_pd(d0, rd1);
}

// F of src[a], src[b], src[c], src[d] into v[0 … 3].
template <bool Inverse>
inline void gatherTransform4(complex128* v, const complex128* src, std::int64_t a, std::int64_t b, std::int64_t c,
                             std::int64_t d) {
  Vec u0 = load(src + a), u1 = load(src + b), u2 = load(src + c), u3 = load(src + d);
  transform4<Inverse>(u0, u1, u2, u3);
  store(v, u0);
  store(v + 1, u1);
  store(v + 2, u2);
  store(v + 3, u3);
}

inline void copy(complex128* dst, const complex128* v, std::int64_t n) {
  for (std::int64_t k = 0; k < n; ++k) store(dst + k, load(v + k));
}

inline void scaleInto(complex128* dst, const complex128* v, std::int64_t n, double scale) {
  const Vec s = _mm_set1_pd(scale);
  for (std::int64_t k = 0; k < n; ++k) store(dst + k, _mm_mul_pd(load(v + k), s));
}

// ---- Size 8: E = F(x0, x2, x4, x6), O = F(x1, x3, x5, x7), then
// X_k = E_k + t_k, X_(k+4) = E_k − t_k with t_0 = O_0, t_1 = W_1⊗O_1,
// t_3 = W_3⊗O_3. The members differ in t_2 and in where they write. ----

enum class Size8Scheme { Radix2, Radix4, Radix8 };

template <Size8Scheme Scheme, bool Inverse>
bool size8(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
           const complex128* tw, std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  Vec e0 = load(src), e1 = load(src + 2), e2 = load(src + 4), e3 = load(src + 6);
  Vec o0 = load(src + 1), o1 = load(src + 3), o2 = load(src + 5), o3 = load(src + 7);
  transform4<Inverse>(e0, e1, e2, e3);
  transform4<Inverse>(o0, o1, o2, o3);
  const Vec t1 = twiddle<Inverse>(load(tw + 1), o1);
  // Radix 4 multiplies by the table's W_2, which is not exactly −i.
  const Vec t2 = Scheme == Size8Scheme::Radix4 ? twiddle<Inverse>(load(tw + 2), o2) : rotate<Inverse>(o2);
  const Vec t3 = twiddle<Inverse>(load(tw + 3), o3);
  // Inverse: unscaled results in scratch, then scaled into dst. Forward radix
  // 4: the work buffer. The others have read everything and write dst.
  complex128* out = Inverse ? scratch : Scheme == Size8Scheme::Radix4 && dst == src ? scratch : dst;
  store(out + 0, _mm_add_pd(e0, o0));
  store(out + 4, _mm_sub_pd(e0, o0));
  store(out + 1, _mm_add_pd(e1, t1));
  store(out + 5, _mm_sub_pd(e1, t1));
  store(out + 2, _mm_add_pd(e2, t2));
  store(out + 6, _mm_sub_pd(e2, t2));
  store(out + 3, _mm_add_pd(e3, t3));
  store(out + 7, _mm_sub_pd(e3, t3));
  if (Inverse) {
    scaleInto(dst, scratch, 8, eighth64);
  } else if (out != dst) {
    copy(dst, out, 8);
  }
  return true;
}

// ---- Radix 2, sizes 16 to 512 ----
// The first pass reads src through P: with Fused4, quadruples
// F(src[P[4q]], src[P[4q+2]], src[P[4q+1]], src[P[4q+3]]) (the span-1 and
// span-2 stages in one, an exact rotation in place of the product by W_(n/4));
// otherwise pairs src[P[2p]] ± src[P[2p+1]]. Then radix-2 passes of doubling
// span m, each butterfly multiplied by W_(j·n/(2m)), j = 0 included. The
// inverse scales the work buffer in place before the copy to dst.
template <std::int64_t N, bool Fused4, bool Inverse, double Scale>
void radix2Passes(complex128* dst, const complex128* src, const complex128* tw, complex128* scratch,
                  const std::int64_t* perm) {
  complex128* v = dst == src ? scratch : dst;
  if constexpr (Fused4) {
    for (std::int64_t q = 0; q < N; q += 4) {
      gatherTransform4<Inverse>(v + q, src, perm[q], perm[q + 2], perm[q + 1], perm[q + 3]);
    }
  } else {
    for (std::int64_t p = 0; p < N; p += 2) {
      const Vec a = load(src + perm[p]), c = load(src + perm[p + 1]);
      store(v + p, _mm_add_pd(a, c));
      store(v + p + 1, _mm_sub_pd(a, c));
    }
  }
  for (std::int64_t m = Fused4 ? 4 : 2; m < N; m *= 2) {
    const std::int64_t step = N / (2 * m);
    for (std::int64_t b = 0; b < N; b += 2 * m) {
      for (std::int64_t j = 0; j < m; ++j) {
        const Vec a = load(v + b + j);
        const Vec t = twiddle<Inverse>(load(tw + j * step), load(v + b + j + m));
        store(v + b + j, _mm_add_pd(a, t));
        store(v + b + j + m, _mm_sub_pd(a, t));
      }
    }
  }
  if constexpr (Inverse) scaleInto(v, v, N, Scale);
  if (v != dst) copy(dst, v, N);
}

// Members that read src at fixed bit-reversed positions.
template <std::int64_t N, bool Fused4, bool Inverse, double Scale>
bool radix2(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
            const complex128* tw, std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen) {
  static constexpr Permutation<N> kBitReversed = rules::bitReversal<N>();
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  radix2Passes<N, Fused4, Inverse, Scale>(dst, src, tw, scratch, kBitReversed.data());
  return true;
}

// Members that gather src through a bit-reversal table.
template <std::int64_t N, bool Fused4, bool Inverse, double Scale>
bool radix2Indexed(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                   const complex128* tw, std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen,
                   const std::int64_t* perm, std::int64_t permLen) {
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen) || permLen < N) return false;
  radix2Passes<N, Fused4, Inverse, Scale>(dst, src, tw, scratch, perm);
  return true;
}

// ---- Radix 4 and radix 4 then 2, sizes 16 to 32768 ----
// v[i] = src[P[i]] with F on every quadruple, then twiddled radix-4 passes of
// quarter-span m = 4, 16, … up to n/4 (Then2: n/8) with the factors
// W_(j·s), W_(2j·s), W_(3j·s), s = n/(4m), j = 0 included; Then2 ends with a
// radix-2 pass joining the halves by W_j. The inverse scales while writing dst
// (ScaleInWork: in the work buffer before the copy).
enum class Scaling { IntoDst, InWork };

template <std::int64_t N, bool Then2, bool Inverse, double Scale, Scaling Scaled = Scaling::IntoDst>
bool radix4(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
            const complex128* tw, std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen,
            const std::int64_t* perm, std::int64_t permLen) {
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen) || permLen < N) return false;
  complex128* v = dst == src ? scratch : dst;
  for (std::int64_t q = 0; q < N; q += 4) {
    gatherTransform4<Inverse>(v + q, src, perm[q], perm[q + 1], perm[q + 2], perm[q + 3]);
  }
  for (std::int64_t m = 4; m <= (Then2 ? N / 8 : N / 4); m *= 4) {
    const std::int64_t s = N / (4 * m);
    for (std::int64_t b = 0; b < N; b += 4 * m) {
      for (std::int64_t j = 0; j < m; ++j) {
        complex128* p = v + b + j;
        Vec a0 = load(p);
        Vec a1 = twiddle<Inverse>(load(tw + j * s), load(p + m));
        Vec a2 = twiddle<Inverse>(load(tw + 2 * j * s), load(p + 2 * m));
        Vec a3 = twiddle<Inverse>(load(tw + 3 * j * s), load(p + 3 * m));
        transform4<Inverse>(a0, a1, a2, a3);
        store(p, a0);
        store(p + m, a1);
        store(p + 2 * m, a2);
        store(p + 3 * m, a3);
      }
    }
  }
  if constexpr (Then2) {
    constexpr std::int64_t half = N / 2;
    for (std::int64_t j = 0; j < half; ++j) {
      const Vec a = load(v + j);
      const Vec t = twiddle<Inverse>(load(tw + j), load(v + j + half));
      store(v + j, _mm_add_pd(a, t));
      store(v + j + half, _mm_sub_pd(a, t));
    }
  }
  if constexpr (!Inverse) {
    if (v != dst) copy(dst, v, N);
  } else if constexpr (Scaled == Scaling::InWork) {
    scaleInto(v, v, N, Scale);
    if (v != dst) copy(dst, v, N);
  } else {
    scaleInto(dst, v, N, Scale);
  }
  return true;
}

}  // namespace
}  // namespace fft::amd64
