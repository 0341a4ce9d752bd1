// The variable-size AVX2 radix-4 kernel of both precisions (avx2_f32_radix4,
// avx2_f64_radix4): a power-of-two transform of n ≥ 16 points as radix-4
// passes over sub-transforms of length limit (n, or n/2 closed by one radix-2
// pass).
//
// Arguments beyond the codelet's four: the group starts (groups[q] = P[4q] of
// the input permutation, so group q reads src[g + j·n/4], j = 0 … 3), limit,
// the direction, whether the last radix-4 pass is fused with the radix-2
// pass, and the scale applied in the first pass. The twiddle table is the
// one prepared for n and the direction: three blocks of s entries per stage
// s = 4, 16, … while 4s ≤ limit, then n/2 entries for the radix-2 pass.
// limit and groups are trusted: only the front-ends of package kernels call
// the kernel, with the package's own tables.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

// The radix-4 butterfly on four vectors, in place: t0 = a0 + a2,
// t1 = a0 − a2, t2 = a1 + a3, t3 = a1 − a3; y0 = t2 + t0, y1 = t1 + rot(t3),
// y2 = t0 − t2, y3 = t1 − rot(t3), rot the quarter turn of the direction.
template <class V>
inline void butterfly4(V& a0, V& a1, V& a2, V& a3, V rotMask) {
  const V t0 = add(a0, a2), t1 = sub(a0, a2), t2 = add(a1, a3);
  const V r = rotate(sub(a1, a3), rotMask);
  a0 = add(t2, t0);
  a1 = add(t1, r);
  a2 = sub(t0, t2);
  a3 = sub(t1, r);
}

// Rows a1 … a3 multiplied by the stage's three twiddle blocks at k, then the
// butterfly.
template <class V, class T>
inline void twiddledButterfly4(V& a0, V& a1, V& a2, V& a3, const T* tw, std::int64_t s, std::int64_t k,
                               V rotMask) {
  a1 = mulData(a1, loadVector(tw + k));
  a2 = mulData(a2, loadVector(tw + s + k));
  a3 = mulData(a3, loadVector(tw + 2 * s + k));
  butterfly4(a0, a1, a2, a3, rotMask);
}

// Pass 1 for four groups of complex64: one 32-bit-indexed gather per input
// row, the butterfly, the scale, and a transpose so that each group's four
// outputs are stored together.
inline void firstPass(complex64* work, const complex64* src, const std::int32_t* groups, std::int64_t n,
                      __m256 rotMask, float scale) {
  const std::int64_t quarter = n / 4;
  const __m256 factor = _mm256_set1_ps(scale);
  for (std::int64_t q = 0; q < quarter; q += 4) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + q));
    __m256 a0 = gather4(src, g), a1 = gather4(src + quarter, g);
    __m256 a2 = gather4(src + 2 * quarter, g), a3 = gather4(src + 3 * quarter, g);
    butterfly4(a0, a1, a2, a3, rotMask);
    a0 = _mm256_mul_ps(a0, factor);
    a1 = _mm256_mul_ps(a1, factor);
    a2 = _mm256_mul_ps(a2, factor);
    a3 = _mm256_mul_ps(a3, factor);
    transpose4x4(a0, a1, a2, a3);
    complex64* out = work + 4 * q;
    store4(out, a0);
    store4(out + 4, a1);
    store4(out + 8, a2);
    store4(out + 12, a3);
  }
}

// Pass 1 for two groups of complex128: two 16-byte loads per input row.
inline void firstPass(complex128* work, const complex128* src, const std::int32_t* groups, std::int64_t n,
                      __m256d rotMask, double scale) {
  const std::int64_t quarter = n / 4;
  const __m256d factor = _mm256_set1_pd(scale);
  for (std::int64_t q = 0; q < quarter; q += 2) {
    const complex128* x0 = src + groups[q];
    const complex128* x1 = src + groups[q + 1];
    __m256d a0 = load1Pair(x0, x1);
    __m256d a1 = load1Pair(x0 + quarter, x1 + quarter);
    __m256d a2 = load1Pair(x0 + 2 * quarter, x1 + 2 * quarter);
    __m256d a3 = load1Pair(x0 + 3 * quarter, x1 + 3 * quarter);
    butterfly4(a0, a1, a2, a3, rotMask);
    a0 = _mm256_mul_pd(a0, factor);
    a1 = _mm256_mul_pd(a1, factor);
    a2 = _mm256_mul_pd(a2, factor);
    a3 = _mm256_mul_pd(a3, factor);
    complex128* out = work + 4 * q;
    store2(out, _mm256_permute2f128_pd(a0, a1, 0x20));
    store2(out + 2, _mm256_permute2f128_pd(a2, a3, 0x20));
    store2(out + 4, _mm256_permute2f128_pd(a0, a1, 0x31));
    store2(out + 6, _mm256_permute2f128_pd(a2, a3, 0x31));
  }
}

template <class T>
bool radix4(T* dst, std::int64_t dstLen, const T* src, std::int64_t n, const T* twiddle, std::int64_t twiddleLen,
            T* scratch, std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
            std::int64_t limit, bool inverse, bool fused, RealOf<T> scale) {
  using V = typename Lanes<T>::Vec;
  constexpr std::int64_t width = Lanes<T>::width;
  if (n < 16 || dstLen < n || scratchLen < n || twiddleLen < n + 4 || groupsLen < n / 4) return false;
  V rotMask;  // −i·z forward, +i·z inverse
  if constexpr (width == 4) {
    rotMask = loadMask(inverse ? r4NegEven : r4NegOdd);
  } else {
    rotMask = loadMask(inverse ? r4dNegEven : r4dNegOdd);
  }
  T* work = dst == src ? scratch : dst;
  firstPass(work, src, groups, n, rotMask, scale);

  const T* tw = twiddle;
  bool joined = false;  // the radix-2 pass ran inside the last radix-4 pass
  for (std::int64_t s = 4; 4 * s <= limit; tw += 3 * s, s *= 4) {
    // The complex64 kernel never fuses the 4-point stage (so n = 32 ignores
    // the flag there); the complex128 kernel may.
    if (fused && limit < n && 4 * s == limit && (width == 2 || s > 4)) {
      // The last stage and the radix-2 pass in one: the butterflies at k of
      // both halves, then work[p] = y + z·U[p], work[limit + p] = y − z·U[p].
      const T* u = tw + 3 * s;
      for (std::int64_t k = 0; k < s; k += width) {
        V y[4], z[4];
        for (int j = 0; j < 4; ++j) {
          y[j] = loadVector(work + k + j * s);
          z[j] = loadVector(work + limit + k + j * s);
        }
        twiddledButterfly4(y[0], y[1], y[2], y[3], tw, s, k, rotMask);
        twiddledButterfly4(z[0], z[1], z[2], z[3], tw, s, k, rotMask);
        for (int j = 0; j < 4; ++j) {
          const std::int64_t p = k + j * s;
          const V t = mulData(z[j], loadVector(u + p));
          storeVector(work + p, add(y[j], t));
          storeVector(work + limit + p, sub(y[j], t));
        }
      }
      joined = true;
      tw += 3 * s;
      break;
    }
    if (s == width) {
      // One vector per row: the stage's twiddles stay in registers.
      const V w1 = loadVector(tw), w2 = loadVector(tw + s), w3 = loadVector(tw + 2 * s);
      for (T* b = work; b < work + n; b += 4 * s) {
        V a0 = loadVector(b), a1 = mulData(loadVector(b + s), w1);
        V a2 = mulData(loadVector(b + 2 * s), w2), a3 = mulData(loadVector(b + 3 * s), w3);
        butterfly4(a0, a1, a2, a3, rotMask);
        storeVector(b, a0);
        storeVector(b + s, a1);
        storeVector(b + 2 * s, a2);
        storeVector(b + 3 * s, a3);
      }
      continue;
    }
    for (T* b = work; b < work + n; b += 4 * s) {
      for (std::int64_t k = 0; k < s; k += width) {
        V a0 = loadVector(b + k), a1 = loadVector(b + k + s);
        V a2 = loadVector(b + k + 2 * s), a3 = loadVector(b + k + 3 * s);
        twiddledButterfly4(a0, a1, a2, a3, tw, s, k, rotMask);
        storeVector(b + k, a0);
        storeVector(b + k + s, a1);
        storeVector(b + k + 2 * s, a2);
        storeVector(b + k + 3 * s, a3);
      }
    }
  }

  if (limit < n && !joined) joinHalves(work, n, tw);
  if (work != dst) copyValues(dst, work, n);
  return true;
}

}  // namespace
}  // namespace fft::amd64
