// Bodies shared by the SSE3 complex64 codelets (sse3_f32_* files, compiled
// with -msse3). Everything here has internal linkage, so each kernel file owns
// its copy. No fused multiply-add: every product, sum and difference is
// rounded to float32 on its own, and SSE3 serves only the alternating
// subtract/add of the twiddle product.
//
// Two layouts: the butterflies of the radix-2 and radix-4 families hold one
// complex64 in the low half of a vector (64-bit loads and stores); the 8- and
// 16-point radix-8 and radix-16 pairs, the copies and most scaling steps hold
// two side by side (128-bit loads and stores). The helpers below serve both.
#pragma once

#include <pmmintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

using Vec = __m128;

// One value in the low half; the high half of a load is zero.
inline Vec load1(const complex64* p) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
inline void store1(complex64* p, Vec v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

// Two values, p[0] in the low half and p[1] in the high half.
inline Vec load2(const complex64* p) { return _mm_loadu_ps(&p->re); }
inline void store2(complex64* p, Vec v) { _mm_storeu_ps(&p->re, v); }

// The parts of each value exchanged.
inline Vec swapParts(Vec z) { return _mm_shuffle_ps(z, z, _MM_SHUFFLE(2, 3, 0, 1)); }

// r(z): −i·z forward, +i·z inverse, exact: the parts exchanged and one sign
// bit flipped.
template <bool Inverse>
inline Vec rotate(Vec z) {
  return _mm_xor_ps(swapParts(z), _mm_load_ps(Inverse ? maskNegLoPS : maskNegHiPS));
}

// r(z) of one value with the sign change made by a subtraction from zero and a
// one-lane move instead of a mask: the same values up to the sign of a zero.
template <bool Inverse>
inline Vec rotateBySubtraction(Vec z) {
  const Vec swapped = swapParts(z);
  const Vec negated = _mm_sub_ps(_mm_setzero_ps(), swapped);
  return Inverse ? _mm_move_ss(swapped, negated) : _mm_move_ss(negated, swapped);
}

// w⊗z for each value of the vector: z·re(w) and swap(z)·im(w), each part
// broadcast by a shuffle, joined by the subtract/add. The inverse conjugates w
// first, so it multiplies by conj(w).
template <bool Inverse>
inline Vec twiddle(Vec w, Vec z) {
  if constexpr (Inverse) w = _mm_xor_ps(w, _mm_load_ps(maskNegHiPS));
  const Vec wRe = _mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 0, 0));
  const Vec wIm = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 1, 1));
  return _mm_addsub_ps(_mm_mul_ps(z, wRe), _mm_mul_ps(swapParts(z), wIm));
}

enum class Rotation { Mask, Subtraction };

// The 4-point transform F, in place: s0 = u0 + u2, d0 = u0 − u2,
// s1 = u1 + u3, d1 = u1 − u3; U0 = s0 + s1, U1 = d0 + r(d1), U2 = s0 − s1,
// U3 = d0 − r(d1). Works on each value of the vectors.
template <bool Inverse, Rotation R = Rotation::Mask>
inline void transform4(Vec& u0, Vec& u1, Vec& u2, Vec& u3) {
  const Vec s0 = _mm_add_ps(u0, u2), d0 = _mm_sub_ps(u0, u2);
  const Vec s1 = _mm_add_ps(u1, u3), d1 = _mm_sub_ps(u1, u3);
  const Vec rd1 = R == Rotation::Mask ? rotate<Inverse>(d1) : rotateBySubtraction<Inverse>(d1);
  u0 = _mm_add_ps(s0, s1);
  u1 = _mm_add_ps(d0, rd1);
  u2 = _mm_sub_ps(s0, s1);
  u3 = _mm_sub_ps(d0, rd1);
}

// The work buffer: scratch when dst starts at src's first element, else dst.
inline complex64* workBuffer(complex64* dst, const complex64* src, complex64* scratch) {
  return dst == src ? scratch : dst;
}

// v[i] = src[perm[i]] for i < n, in order of i; the entries are trusted.
inline void gather(complex64* v, const complex64* src, const std::int64_t* perm, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) store1(v + i, load1(src + perm[i]));
}

// n is even: two values per move.
inline void copy(complex64* dst, const complex64* v, std::int64_t n) {
  for (std::int64_t k = 0; k < n; k += 2) store2(dst + k, load2(v + k));
}

enum class ScaleStep { PerValue, PerPair };

// v[k] ·= scale for k < n, in place, one or two values per multiplication.
template <ScaleStep Step>
inline void scaleInPlace(complex64* v, std::int64_t n, float scale) {
  const Vec s = _mm_set1_ps(scale);
  if constexpr (Step == ScaleStep::PerPair) {
    for (std::int64_t k = 0; k < n; k += 2) store2(v + k, _mm_mul_ps(load2(v + k), s));
  } else {
    for (std::int64_t k = 0; k < n; ++k) store1(v + k, _mm_mul_ps(load1(v + k), s));
  }
}

// The inverse's closing scale of the work buffer, then the copy to dst when
// the work ran in scratch; in place, scratch keeps the scaled result.
template <bool Inverse, ScaleStep Step = ScaleStep::PerPair>
inline void finish(complex64* dst, complex64* v, std::int64_t n, float scale) {
  if constexpr (Inverse) scaleInPlace<Step>(v, n, scale);
  if (v != dst) copy(dst, v, n);
}

// The results of the straight-line inverses, each multiplied by 1/n just
// before its store.
template <int Count>
inline void scaleEach(Vec (&x)[Count], float scale) {
  const Vec s = _mm_set1_ps(scale);
  for (Vec& v : x) v = _mm_mul_ps(v, s);
}

// ---- Size 8: E = F(x0, x2, x4, x6), O = F(x1, x3, x5, x7) and
// X_k = E_k ± t_k with t_0 = O_0 and t_k = W_k⊗O_k. ----

// Three radix-2 stages on bit-reversed order, one value per vector; W_0 is
// not read. The inverse scales each result just before its store.
template <bool Inverse>
bool size8Radix2(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                 const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  Vec e0 = load1(src), e2 = load1(src + 4), e1 = load1(src + 2), e3 = load1(src + 6);
  Vec o0 = load1(src + 1), o2 = load1(src + 5), o1 = load1(src + 3), o3 = load1(src + 7);
  // transform4 forms the stage-1 pairs (x0 ± x4, x2 ± x6, …) and stage 2.
  transform4<Inverse>(e0, e1, e2, e3);
  transform4<Inverse>(o0, o1, o2, o3);
  const Vec t1 = twiddle<Inverse>(load1(tw + 1), o1);
  const Vec t2 = twiddle<Inverse>(load1(tw + 2), o2);  // the table's W_2, not exactly −i
  const Vec t3 = twiddle<Inverse>(load1(tw + 3), o3);
  Vec x[8] = {_mm_add_ps(e0, o0), _mm_add_ps(e1, t1), _mm_add_ps(e2, t2), _mm_add_ps(e3, t3),
              _mm_sub_ps(e0, o0), _mm_sub_ps(e1, t1), _mm_sub_ps(e2, t2), _mm_sub_ps(e3, t3)};
  if constexpr (Inverse) scaleEach(x, eighth32);
  complex64* v = workBuffer(dst, src, scratch);
  for (int k = 0; k < 8; ++k) store1(v + k, x[k]);
  if (v != dst) {
    for (int k = 0; k < 8; ++k) store1(dst + k, load1(v + k));
  }
  return true;
}

// One radix-8 butterfly, two values per vector: a_j = x_j + x_(j+4),
// b_j = x_j − x_(j+4), then the 4-point halves, regrouped by 64-bit lane
// moves; W_0 and W_2 are multiplied like the others.
template <bool Inverse>
bool size8Radix8(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                 const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const Vec x01 = load2(src), x23 = load2(src + 2), x45 = load2(src + 4), x67 = load2(src + 6);
  const Vec a01 = _mm_add_ps(x01, x45), b01 = _mm_sub_ps(x01, x45);
  const Vec a23 = _mm_add_ps(x23, x67), b23 = _mm_sub_ps(x23, x67);
  const Vec c0d0 = _mm_add_ps(a01, a23), c1d1 = _mm_sub_ps(a01, a23);
  const Vec rb23 = rotate<Inverse>(b23);
  const Vec e0f0 = _mm_add_ps(b01, rb23), e1f1 = _mm_sub_ps(b01, rb23);
  const Vec c0e0 = _mm_movelh_ps(c0d0, e0f0), d0f0 = _mm_movehl_ps(e0f0, c0d0);
  const Vec c1e1 = _mm_movelh_ps(c1d1, e1f1), d1f1 = _mm_movehl_ps(e1f1, c1d1);
  const Vec t01 = twiddle<Inverse>(load2(tw), d0f0);
  const Vec t23 = twiddle<Inverse>(load2(tw + 2), d1f1);
  Vec x[4] = {_mm_add_ps(c0e0, t01), _mm_add_ps(c1e1, t23), _mm_sub_ps(c0e0, t01), _mm_sub_ps(c1e1, t23)};
  if constexpr (Inverse) scaleEach(x, eighth32);
  complex64* v = workBuffer(dst, src, scratch);
  for (int k = 0; k < 4; ++k) store2(v + 2 * k, x[k]);
  if (v != dst) copy(dst, v, 8);
  return true;
}

// ---- Size 16: one radix-16 butterfly as 4 × 4, two values per vector. ----

// The input goes through the work buffer first and is read back from there;
// the results are written straight to dst. Columns p = 0, 1 and 2, 3 are
// transformed two at a time, multiplied by W_(pk) (W_9 formed as 0 − W_1),
// regrouped into row pairs and transformed again.
template <bool Inverse>
bool size16Radix16(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                   const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(16, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  complex64* v = workBuffer(dst, src, scratch);
  for (int k = 0; k < 16; k += 2) store2(v + k, load2(src + k));
  // Column pairs: a holds the columns 0 and 1, b the columns 2 and 3.
  Vec a0 = load2(v), a1 = load2(v + 4), a2 = load2(v + 8), a3 = load2(v + 12);
  Vec b0 = load2(v + 2), b1 = load2(v + 6), b2 = load2(v + 10), b3 = load2(v + 14);
  transform4<Inverse>(a0, a1, a2, a3);
  transform4<Inverse>(b0, b1, b2, b3);
  const Vec w01 = load2(tw), w23 = load2(tw + 2);
  const Vec w46 = _mm_movelh_ps(load1(tw + 4), load1(tw + 6));
  const Vec w02 = _mm_movelh_ps(w01, w23);
  const Vec w03 = _mm_shuffle_ps(w01, w23, _MM_SHUFFLE(3, 2, 1, 0));
  const Vec w69 = _mm_movehl_ps(_mm_sub_ps(_mm_setzero_ps(), w01), w46);  // (W_6, W_9 = 0 − W_1)
  a1 = twiddle<Inverse>(w01, a1);
  b1 = twiddle<Inverse>(w23, b1);
  a2 = twiddle<Inverse>(w02, a2);
  b2 = twiddle<Inverse>(w46, b2);
  a3 = twiddle<Inverse>(w03, a3);
  b3 = twiddle<Inverse>(w69, b3);
  // Rows k and k + 1 side by side: (y_k,p, y_k+1,p) for p = 0 … 3.
  Vec r0 = _mm_movelh_ps(a0, a1), r1 = _mm_movehl_ps(a1, a0), r2 = _mm_movelh_ps(b0, b1), r3 = _mm_movehl_ps(b1, b0);
  Vec q0 = _mm_movelh_ps(a2, a3), q1 = _mm_movehl_ps(a3, a2), q2 = _mm_movelh_ps(b2, b3), q3 = _mm_movehl_ps(b3, b2);
  transform4<Inverse>(r0, r1, r2, r3);
  transform4<Inverse>(q0, q1, q2, q3);
  Vec out[8] = {r0, q0, r1, q1, r2, q2, r3, q3};  // (X0, X1), (X2, X3), … (X14, X15)
  if constexpr (Inverse) scaleEach(out, sixteenth32);
  for (int k = 0; k < 8; ++k) store2(dst + 2 * k, out[k]);
  return true;
}

// ---- Radix 2, sizes 16 to 512, one value per vector ----

// The radix-2 pass of span M: v[b + j] ± W_(j·N/(2M))⊗v[b + j + M].
// ExactTrivial (sizes 16 and 32, written out): j = 0 adds unmultiplied and
// j = M/2 rotates exactly, neither reading the table; otherwise every j
// multiplies, W_0 and W_(N/4) included.
template <std::int64_t N, std::int64_t M, bool ExactTrivial, bool Inverse>
inline void radix2Pass(complex64* v, const complex64* tw) {
  constexpr std::int64_t step = N / (2 * M);
  for (std::int64_t b = 0; b < N; b += 2 * M) {
    if constexpr (ExactTrivial) {
#pragma GCC unroll 16
      for (std::int64_t j = 0; j < M; ++j) {
        const Vec a = load1(v + b + j), x = load1(v + b + j + M);
        const Vec t = j == 0 ? x : j == M / 2 ? rotate<Inverse>(x) : twiddle<Inverse>(load1(tw + j * step), x);
        store1(v + b + j, _mm_add_ps(a, t));
        store1(v + b + j + M, _mm_sub_ps(a, t));
      }
    } else {
      for (std::int64_t j = 0; j < M; ++j) {
        const Vec a = load1(v + b + j);
        const Vec t = twiddle<Inverse>(load1(tw + j * step), load1(v + b + j + M));
        store1(v + b + j, _mm_add_ps(a, t));
        store1(v + b + j + M, _mm_sub_ps(a, t));
      }
    }
  }
}

// The passes of span M, 2M, … N/2.
template <std::int64_t N, std::int64_t M, bool ExactTrivial, bool Inverse>
inline void radix2PassesFrom(complex64* v, const complex64* tw) {
  radix2Pass<N, M, ExactTrivial, Inverse>(v, tw);
  if constexpr (2 * M < N) radix2PassesFrom<N, 2 * M, ExactTrivial, Inverse>(v, tw);
}

// The fused 4-point pass G for one quadruple of bit-reversed inputs u0 … u3:
// F(u0, u2, u1, u3), the span-1 and span-2 passes with the exact rotation.
template <bool Inverse>
inline void fused4(complex64* out, Vec u0, Vec u1, Vec u2, Vec u3) {
  transform4<Inverse>(u0, u2, u1, u3);
  store1(out, u0);
  store1(out + 1, u2);
  store1(out + 2, u1);
  store1(out + 3, u3);
}

// Size 16: G from src at fixed positions (quadruple q reads x[p], x[p + 8],
// x[p + 4], x[p + 12] with p = rev(4q) = 0, 2, 1, 3), then the exact passes of
// span 4 and 8.
template <bool Inverse>
bool radix2Size16(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                  const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(16, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  complex64* v = workBuffer(dst, src, scratch);
  constexpr int firsts[4] = {0, 2, 1, 3};
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) {
    const complex64* x = src + firsts[q];
    fused4<Inverse>(v + 4 * q, load1(x), load1(x + 8), load1(x + 4), load1(x + 12));
  }
  radix2PassesFrom<16, 4, true, Inverse>(v, tw);
  finish<Inverse>(dst, v, 16, sixteenth32);
  return true;
}

enum class Radix2Start { Fused4, Span1 };

// Sizes 32 to 512 through the bit-reversal table perm: G on quadruples
// src[P[4q + i]] (Fused4), or the gather v[i] = src[P[i]] followed by the
// span-1 pass (Span1); then the radix-2 passes up to span N/2.
template <std::int64_t N, Radix2Start Start, bool ExactTrivial, bool Inverse, float Scale>
bool radix2Indexed(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                   const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen,
                   const std::int64_t* perm, std::int64_t permLen) {
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen) || permLen < N) return false;
  complex64* v = workBuffer(dst, src, scratch);
  if constexpr (Start == Radix2Start::Fused4) {
    for (std::int64_t q = 0; q < N; q += 4) {
      fused4<Inverse>(v + q, load1(src + perm[q]), load1(src + perm[q + 1]), load1(src + perm[q + 2]),
                      load1(src + perm[q + 3]));
    }
    radix2PassesFrom<N, 4, ExactTrivial, Inverse>(v, tw);
  } else {
    gather(v, src, perm, N);
    for (std::int64_t p = 0; p < N; p += 2) {
      const Vec a = load1(v + p), c = load1(v + p + 1);
      store1(v + p, _mm_add_ps(a, c));
      store1(v + p + 1, _mm_sub_ps(a, c));
    }
    radix2PassesFrom<N, 2, ExactTrivial, Inverse>(v, tw);
  }
  finish<Inverse>(dst, v, N, Scale);
  return true;
}

// ---- Radix 4 and radix 4 then 2, sizes 16 to 32768, one value per vector ----

// The twiddled radix-4 passes of quarter-span m = 4, 16, … up to N/4 (Then2:
// N/8), s = N/(4m): v[b + j + k·m] times W_(k·j·s) for k = 1, 2, 3, j = 0
// included, then F.
template <std::int64_t N, bool Then2, bool Inverse, Rotation R>
inline void radix4Passes(complex64* v, const complex64* tw) {
  for (std::int64_t m = 4; m <= (Then2 ? N / 8 : N / 4); m *= 4) {
    const std::int64_t s = N / (4 * m);
    for (std::int64_t b = 0; b < N; b += 4 * m) {
      for (std::int64_t j = 0; j < m; ++j) {
        complex64* p = v + b + j;
        Vec a0 = load1(p);
        Vec a1 = twiddle<Inverse>(load1(tw + j * s), load1(p + m));
        Vec a2 = twiddle<Inverse>(load1(tw + 2 * j * s), load1(p + 2 * m));
        Vec a3 = twiddle<Inverse>(load1(tw + 3 * j * s), load1(p + 3 * m));
        transform4<Inverse, R>(a0, a1, a2, a3);
        store1(p, a0);
        store1(p + m, a1);
        store1(p + 2 * m, a2);
        store1(p + 3 * m, a3);
      }
    }
  }
}

// The closing radix-2 pass of the radix-4-then-2 members: the halves E and O
// joined as E_j ± W_j⊗O_j, W_0 included.
template <std::int64_t N, bool Inverse>
inline void joinHalves(complex64* v, const complex64* tw) {
  constexpr std::int64_t half = N / 2;
  for (std::int64_t j = 0; j < half; ++j) {
    const Vec a = load1(v + j);
    const Vec t = twiddle<Inverse>(load1(tw + j), load1(v + j + half));
    store1(v + j, _mm_add_ps(a, t));
    store1(v + j + half, _mm_sub_ps(a, t));
  }
}

// v[i] = src[P[i]], one value at a time in order of i (the only step that
// reads src); F on each quadruple; the twiddled passes; the closing radix-2
// pass (Then2); the inverse scale and the copy out of scratch.
template <std::int64_t N, bool Then2, bool Inverse, float Scale, ScaleStep Step = ScaleStep::PerPair,
          Rotation R = Rotation::Mask>
bool radix4(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen, const std::int64_t* perm,
            std::int64_t permLen) {
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen) || permLen < N) return false;
  complex64* v = workBuffer(dst, src, scratch);
  gather(v, src, perm, N);
  for (std::int64_t q = 0; q < N; q += 4) {
    Vec u0 = load1(v + q), u1 = load1(v + q + 1), u2 = load1(v + q + 2), u3 = load1(v + q + 3);
    transform4<Inverse, R>(u0, u1, u2, u3);
    store1(v + q, u0);
    store1(v + q + 1, u1);
    store1(v + q + 2, u2);
    store1(v + q + 3, u3);
  }
  radix4Passes<N, Then2, Inverse, R>(v, tw);
  if constexpr (Then2) joinHalves<N, Inverse>(v, tw);
  finish<Inverse, Step>(dst, v, N, Scale);
  return true;
}

// Size 32 radix 4 then 2, with its own first two passes: the gather; F on
// each quadruple loaded as two pairs, the second and fourth value brought low
// by duplicating the high halves; the pass of m = 4 written out, j = 0
// unmultiplied (no entry read) and j = 1, 2, 3 by W_2j, W_4j, W_6j.
template <bool Inverse, float Scale>
bool radix4Then2Size32(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                       const complex64* tw, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen,
                       const std::int64_t* perm, std::int64_t permLen) {
  constexpr std::int64_t n = 32;
  if (!acceptsFixedSize(n, dstLen, srcLen, twiddleLen, scratchLen) || permLen < n) return false;
  complex64* v = workBuffer(dst, src, scratch);
  gather(v, src, perm, n);
  for (std::int64_t q = 0; q < n; q += 4) {
    Vec u0 = load2(v + q), u2 = load2(v + q + 2);
    Vec u1 = _mm_movehl_ps(u0, u0), u3 = _mm_movehl_ps(u2, u2);
    transform4<Inverse>(u0, u1, u2, u3);
    store2(v + q, _mm_movelh_ps(u0, u1));
    store2(v + q + 2, _mm_movelh_ps(u2, u3));
  }
  for (std::int64_t b = 0; b < n; b += 16) {
#pragma GCC unroll 4
    for (std::int64_t j = 0; j < 4; ++j) {
      complex64* p = v + b + j;
      Vec a0 = load1(p), a1 = load1(p + 4), a2 = load1(p + 8), a3 = load1(p + 12);
      if (j != 0) {
        a1 = twiddle<Inverse>(load1(tw + 2 * j), a1);
        a2 = twiddle<Inverse>(load1(tw + 4 * j), a2);
        a3 = twiddle<Inverse>(load1(tw + 6 * j), a3);
      }
      transform4<Inverse>(a0, a1, a2, a3);
      store1(p, a0);
      store1(p + 4, a1);
      store1(p + 8, a2);
      store1(p + 12, a3);
    }
  }
  joinHalves<n, Inverse>(v, tw);
  finish<Inverse>(dst, v, n, Scale);
  return true;
}

}  // namespace
}  // namespace fft::amd64
