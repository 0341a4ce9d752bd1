// Complex arithmetic shared by the AVX2 kernels (avx2_* files): loads and
// stores, the exact quarter turns and the fused products, as overloads for
// complex64 (__m256: four values, __m128: two) and complex128 (__m256d: two
// values). Internal linkage only; included by files compiled with -mavx2
// -mfma.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// ---- Loads and stores, any alignment ----

inline __m256 load4(const complex64* p) { return _mm256_loadu_ps(&p->re); }
inline void store4(complex64* p, __m256 v) { _mm256_storeu_ps(&p->re, v); }
inline __m128 load2(const complex64* p) { return _mm_loadu_ps(&p->re); }
inline void store2(complex64* p, __m128 v) { _mm_storeu_ps(&p->re, v); }
// One complex64 in the low half of a vector; the high half is zero.
inline __m128 load1(const complex64* p) {
  return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
}
inline void store1(complex64* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
inline void store1High(complex64* p, __m128 v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), v); }
// (p[0], q[0]) from two single values.
inline __m128 load1Pair(const complex64* p, const complex64* q) {
  return _mm_loadh_pi(load1(p), reinterpret_cast<const __m64*>(q));
}
inline __m256 join(__m128 lo, __m128 hi) { return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1); }

inline __m256d load2(const complex128* p) { return _mm256_loadu_pd(&p->re); }
inline void store2(complex128* p, __m256d v) { _mm256_storeu_pd(&p->re, v); }
inline __m128d load1(const complex128* p) { return _mm_loadu_pd(&p->re); }
inline void store1(complex128* p, __m128d v) { _mm_storeu_pd(&p->re, v); }
inline __m256d join(__m128d lo, __m128d hi) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1); }
inline __m256d load1Pair(const complex128* p, const complex128* q) { return join(load1(p), load1(q)); }

// base[idx[k]] for the four 32-bit indices, one complex64 per 64-bit
// element. (The masked form with a zero source: the plain intrinsic starts
// from an undefined vector, which GCC reports as uninitialised.)
inline __m256 gather4(const complex64* base, __m128i idx) {
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  return _mm256_castpd_ps(
      _mm256_mask_i32gather_pd(_mm256_setzero_pd(), reinterpret_cast<const double*>(base), idx, all, 8));
}

// ---- Element-wise arithmetic ----

inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256 xorBits(__m256 a, __m256 b) { return _mm256_xor_ps(a, b); }
inline __m256d xorBits(__m256d a, __m256d b) { return _mm256_xor_pd(a, b); }
inline __m256 splat(float v) { return _mm256_set1_ps(v); }
inline __m256d splat(double v) { return _mm256_set1_pd(v); }

template <class T>
using RealOf = decltype(T::re);

// The vector of T and its number of values.
template <class T>
struct Lanes;
template <>
struct Lanes<complex64> {
  using Vec = __m256;
  static constexpr std::int64_t width = 4;
};
template <>
struct Lanes<complex128> {
  using Vec = __m256d;
  static constexpr std::int64_t width = 2;
};

// One vector of values: four complex64 or two complex128.
inline __m256 loadVector(const complex64* p) { return load4(p); }
inline __m256d loadVector(const complex128* p) { return load2(p); }
inline void storeVector(complex64* p, __m256 v) { store4(p, v); }
inline void storeVector(complex128* p, __m256d v) { store2(p, v); }

// ---- Masks ----

// A 16-byte mask of frame.h repeated in both halves.
inline __m256 broadcastMask(const float (&mask)[4]) {
  return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(mask));
}
inline __m256d broadcastMask(const double (&mask)[2]) {
  return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(mask));
}
// A 32-byte mask of frame.h.
inline __m256 loadMask(const float (&mask)[8]) { return _mm256_load_ps(mask); }
inline __m256d loadMask(const double (&mask)[4]) { return _mm256_load_pd(mask); }

// ---- Lane moves ----

// Real and imaginary parts of every value exchanged.
inline __m256 swapParts(__m256 z) { return _mm256_permute_ps(z, 0xB1); }
inline __m128 swapParts(__m128 z) { return _mm_permute_ps(z, 0xB1); }
inline __m256d swapParts(__m256d z) { return _mm256_permute_pd(z, 0x5); }
inline __m128d swapParts(__m128d z) { return _mm_permute_pd(z, 0x1); }

// Each value's real part, respectively imaginary part, in both of its lanes.
inline __m256 realParts(__m256 w) { return _mm256_moveldup_ps(w); }
inline __m256 imagParts(__m256 w) { return _mm256_movehdup_ps(w); }
inline __m128 realParts(__m128 w) { return _mm_moveldup_ps(w); }
inline __m128 imagParts(__m128 w) { return _mm_movehdup_ps(w); }
inline __m256d realParts(__m256d w) { return _mm256_movedup_pd(w); }
inline __m256d imagParts(__m256d w) { return _mm256_permute_pd(w, 0xF); }
inline __m128d realParts(__m128d w) { return _mm_movedup_pd(w); }
inline __m128d imagParts(__m128d w) { return _mm_permute_pd(w, 0x3); }

// ---- Quarter turns, exact ----

// The parts exchanged, then the sign bits of mask flipped: with the odd-lane
// mask (sign in the imaginary lanes) −i·z, with the even-lane mask +i·z.
inline __m256 rotate(__m256 z, __m256 mask) { return _mm256_xor_ps(swapParts(z), mask); }
inline __m128 rotate(__m128 z, __m128 mask) { return _mm_xor_ps(swapParts(z), mask); }
inline __m256d rotate(__m256d z, __m256d mask) { return _mm256_xor_pd(swapParts(z), mask); }
inline __m128d rotate(__m128d z, __m128d mask) { return _mm_xor_pd(swapParts(z), mask); }

// ---- Products by a twiddle factor ----

// z·w with the data swapped: p = (z.im·w.im, z.re·w.im) rounded, then one
// fused step each, z.re·w.re − p.re and z.im·w.re + p.im. With Conj, z·conj(w):
// z.re·w.re + p.re and z.im·w.re − p.im.
template <bool Conj = false>
inline __m256 mulData(__m256 z, __m256 w) {
  const __m256 p = _mm256_mul_ps(swapParts(z), imagParts(w));
  return Conj ? _mm256_fmsubadd_ps(z, realParts(w), p) : _mm256_fmaddsub_ps(z, realParts(w), p);
}
template <bool Conj = false>
inline __m128 mulData(__m128 z, __m128 w) {
  const __m128 p = _mm_mul_ps(swapParts(z), imagParts(w));
  return Conj ? _mm_fmsubadd_ps(z, realParts(w), p) : _mm_fmaddsub_ps(z, realParts(w), p);
}
template <bool Conj = false>
inline __m256d mulData(__m256d z, __m256d w) {
  const __m256d p = _mm256_mul_pd(swapParts(z), imagParts(w));
  return Conj ? _mm256_fmsubadd_pd(z, realParts(w), p) : _mm256_fmaddsub_pd(z, realParts(w), p);
}
template <bool Conj = false>
inline __m128d mulData(__m128d z, __m128d w) {
  const __m128d p = _mm_mul_pd(swapParts(z), imagParts(w));
  return Conj ? _mm_fmsubadd_pd(z, realParts(w), p) : _mm_fmaddsub_pd(z, realParts(w), p);
}

// x·w with the twiddle swapped: p = (w.im·x.im, w.re·x.im) rounded, then
// w.re·x.re − p.re and w.im·x.re + p.im, each fused.
inline __m256 mulTwiddle(__m256 x, __m256 w) {
  const __m256 p = _mm256_mul_ps(swapParts(w), imagParts(x));
  return _mm256_fmaddsub_ps(w, realParts(x), p);
}
inline __m256d mulTwiddle(__m256d x, __m256d w) {
  const __m256d p = _mm256_mul_pd(swapParts(w), imagParts(x));
  return _mm256_fmaddsub_pd(w, realParts(x), p);
}

// z·w with all four products rounded, then their difference and sum rounded:
// (z.re·w.re − z.im·w.im, z.im·w.re + z.re·w.im). With Conj, w's imaginary
// part is negated first.
template <bool Conj = false>
inline __m256 mulSeparate(__m256 z, __m256 w) {
  __m256 wIm = imagParts(w);
  if constexpr (Conj) wIm = _mm256_xor_ps(wIm, _mm256_set1_ps(signbit32));
  return _mm256_addsub_ps(_mm256_mul_ps(z, realParts(w)), _mm256_mul_ps(swapParts(z), wIm));
}
template <bool Conj = false>
inline __m256d mulSeparate(__m256d z, __m256d w) {
  __m256d wIm = imagParts(w);
  if constexpr (Conj) wIm = _mm256_xor_pd(wIm, _mm256_set1_pd(signbit64));
  return _mm256_addsub_pd(_mm256_mul_pd(z, realParts(w)), _mm256_mul_pd(swapParts(z), wIm));
}

// ---- Small transforms inside registers ----

// The 4-point transform of the four values of one vector: its halves added
// and subtracted give (s0, s1) and (d0, d1); then (s0, d0) ± (s1, r(d1)) are
// (X0, X1) and (X2, X3), r the rotation of the direction.
template <bool Inverse>
inline __m256 transform4InVector(__m256 x) {
  const __m128 lo = _mm256_castps256_ps128(x), hi = _mm256_extractf128_ps(x, 1);
  const __m128 s = _mm_add_ps(lo, hi), d = _mm_sub_ps(lo, hi);
  const __m128 e = _mm_movelh_ps(s, d);  // (s0, d0)
  const __m128 o = _mm_movehl_ps(d, s);  // (s1, d1)
  // (s1, r(d1)): the rotation's mask only in the high value.
  const __m128 mask = _mm_blend_ps(_mm_setzero_ps(), _mm_load_ps(Inverse ? maskNegLoPS : maskNegHiPS), 0xC);
  const __m128 rotated = _mm_xor_ps(_mm_permute_ps(o, _MM_SHUFFLE(2, 3, 1, 0)), mask);
  return join(_mm_add_ps(e, rotated), _mm_sub_ps(e, rotated));
}

// The 4 × 4 transpose of complex64 values: value k of vector j moves to value
// j of vector k.
inline void transpose4x4(__m256& v0, __m256& v1, __m256& v2, __m256& v3) {
  const __m256d a = _mm256_castps_pd(v0), b = _mm256_castps_pd(v1);
  const __m256d c = _mm256_castps_pd(v2), d = _mm256_castps_pd(v3);
  const __m256d ab0 = _mm256_unpacklo_pd(a, b), ab1 = _mm256_unpackhi_pd(a, b);
  const __m256d cd0 = _mm256_unpacklo_pd(c, d), cd1 = _mm256_unpackhi_pd(c, d);
  v0 = _mm256_castpd_ps(_mm256_permute2f128_pd(ab0, cd0, 0x20));
  v1 = _mm256_castpd_ps(_mm256_permute2f128_pd(ab1, cd1, 0x20));
  v2 = _mm256_castpd_ps(_mm256_permute2f128_pd(ab0, cd0, 0x31));
  v3 = _mm256_castpd_ps(_mm256_permute2f128_pd(ab1, cd1, 0x31));
}

// ---- Scaling ----

inline __m256 scaleBy(__m256 v, float s) { return _mm256_mul_ps(v, _mm256_set1_ps(s)); }
inline __m128 scaleBy(__m128 v, float s) { return _mm_mul_ps(v, _mm_set1_ps(s)); }
inline __m256d scaleBy(__m256d v, double s) { return _mm256_mul_pd(v, _mm256_set1_pd(s)); }

// ---- Passes ----

// The radix-2 join of the two halves of n values in place: work[k] ± work[h +
// k]·u[k], k < h = n/2, the product fused (mulData).
template <class T>
inline void joinHalves(T* work, std::int64_t n, const T* u) {
  const std::int64_t h = n / 2;
  for (std::int64_t k = 0; k < h; k += Lanes<T>::width) {
    const auto a = loadVector(work + k);
    const auto t = mulData(loadVector(work + h + k), loadVector(u + k));
    storeVector(work + k, add(a, t));
    storeVector(work + h + k, sub(a, t));
  }
}

// ---- Copies ----

// n values, n a multiple of 4 (complex64) or 2 (complex128).
inline void copyValues(complex64* dst, const complex64* src, std::int64_t n) {
  for (std::int64_t i = 0; i < n; i += 4) store4(dst + i, load4(src + i));
}
inline void copyValues(complex128* dst, const complex128* src, std::int64_t n) {
  for (std::int64_t i = 0; i < n; i += 2) store2(dst + i, load2(src + i));
}

}  // namespace
}  // namespace fft::amd64
