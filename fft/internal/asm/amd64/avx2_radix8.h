// The variable-size AVX2 radix-8 kernel of both precisions (avx2_f32_radix8,
// avx2_f64_radix8): a power-of-two transform of n ≥ 32 points as radix-8
// passes over sub-transforms of length limit (n, n/2 or n/4), closed by one
// radix-2 or radix-4 pass.
//
// Arguments beyond the codelet's four: the group starts (octet g reads
// src[groups[g] + j·n/8], j = 0 … 7), limit, the direction and the scale
// applied in the first pass. The twiddle table is the one prepared for n and
// the direction: seven rows of s entries per pass s = 8, 64, … while
// 8s ≤ limit, then one row of n/2 (radix-2 close) or three rows of n/4
// (radix-4 close). limit and groups are trusted: only the front-ends of
// package kernels call the kernel, with the package's own tables.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"
#include "fft/internal/asm/amd64/radix8_butterfly.h"

namespace fft::amd64 {
namespace {

// The first pass for four octets of complex64: one gather per leg (lane l is
// octet g + l), the butterfly, the scale, then two 4 × 4 transposes so each
// octet's eight outputs are stored together.
inline void firstPass8(complex64* work, const complex64* src, const std::int32_t* groups, std::int64_t n,
                       __m256 quarter, __m256 c, float scale) {
  const std::int64_t eighth = n / 8;
  const __m256 factor = _mm256_set1_ps(scale);
  for (std::int64_t g = 0; g < eighth; g += 4) {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + g));
    __m256 x[8];
    for (int j = 0; j < 8; ++j) x[j] = gather4(src + j * eighth, at);
    butterfly8(x, quarter, c);
    for (__m256& v : x) v = _mm256_mul_ps(v, factor);
    transpose4x4(x[0], x[1], x[2], x[3]);
    transpose4x4(x[4], x[5], x[6], x[7]);
    complex64* out = work + 8 * g;
    for (int l = 0; l < 4; ++l) {
      store4(out + 8 * l, x[l]);
      store4(out + 8 * l + 4, x[4 + l]);
    }
  }
}

// The first pass for two octets of complex128: a 16-byte load per leg and
// octet.
inline void firstPass8(complex128* work, const complex128* src, const std::int32_t* groups, std::int64_t n,
                       __m256d quarter, __m256d c, double scale) {
  const std::int64_t eighth = n / 8;
  const __m256d factor = _mm256_set1_pd(scale);
  for (std::int64_t g = 0; g < eighth; g += 2) {
    const complex128* x0 = src + groups[g];
    const complex128* x1 = src + groups[g + 1];
    __m256d x[8];
    for (int j = 0; j < 8; ++j) x[j] = load1Pair(x0 + j * eighth, x1 + j * eighth);
    butterfly8(x, quarter, c);
    for (__m256d& v : x) v = _mm256_mul_pd(v, factor);
    complex128* out = work + 8 * g;
    for (int j = 0; j < 8; j += 2) {
      store2(out + j, _mm256_permute2f128_pd(x[j], x[j + 1], 0x20));
      store2(out + 8 + j, _mm256_permute2f128_pd(x[j], x[j + 1], 0x31));
    }
  }
}

template <class T>
bool radix8(T* dst, std::int64_t dstLen, const T* src, std::int64_t n, const T* twiddle, std::int64_t twiddleLen,
            T* scratch, std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
            std::int64_t limit, bool inverse, RealOf<T> scale) {
  using V = typename Lanes<T>::Vec;
  constexpr std::int64_t width = Lanes<T>::width;
  if (n < 32 || dstLen < n || scratchLen < n || twiddleLen < n + 8 || groupsLen < n / 8) return false;
  V quarter;  // −i·z forward, +i·z inverse
  V c;
  if constexpr (width == 4) {
    quarter = loadMask(inverse ? r8NegEven : r8NegOdd);
    c = splat(r8Root2f32);
  } else {
    quarter = loadMask(inverse ? r8dNegEven : r8dNegOdd);
    c = splat(r8Root2f64);
  }
  T* work = dst == src ? scratch : dst;
  firstPass8(work, src, groups, n, quarter, c, scale);

  const T* tw = twiddle;
  for (std::int64_t s = 8; 8 * s <= limit; tw += 7 * s, s *= 8) {
    for (T* b = work; b < work + n; b += 8 * s) {
      for (std::int64_t k = 0; k < s; k += width) {
        V x[8];
        x[0] = loadVector(b + k);
        for (int d = 1; d < 8; ++d) x[d] = mulData(loadVector(b + d * s + k), loadVector(tw + (d - 1) * s + k));
        butterfly8(x, quarter, c);
        for (int d = 0; d < 8; ++d) storeVector(b + d * s + k, x[d]);
      }
    }
  }

  if (2 * limit == n) {
    joinHalves(work, n, tw);
  } else if (4 * limit == n) {
    // The radix-4 join of the four quarters, rows 1 … 3 twiddled.
    const std::int64_t q = n / 4;
    for (std::int64_t k = 0; k < q; k += width) {
      const V a0 = loadVector(work + k);
      const V a1 = mulData(loadVector(work + q + k), loadVector(tw + k));
      const V a2 = mulData(loadVector(work + 2 * q + k), loadVector(tw + q + k));
      const V a3 = mulData(loadVector(work + 3 * q + k), loadVector(tw + 2 * q + k));
      const V s02 = add(a0, a2), d02 = sub(a0, a2), s13 = add(a1, a3);
      const V turned = rotate(sub(a1, a3), quarter);
      storeVector(work + k, add(s02, s13));
      storeVector(work + q + k, add(d02, turned));
      storeVector(work + 2 * q + k, sub(s02, s13));
      storeVector(work + 3 * q + k, sub(d02, turned));
    }
  }
  if (work != dst) copyValues(dst, work, n);
  return true;
}

}  // namespace
}  // namespace fft::amd64
