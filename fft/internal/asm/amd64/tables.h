// The static input permutations of the fixed-size SIMD codelets. Each table
// holds a permutation of 0 … n−1 and position i of a codelet's first pass takes
// src[table[i]]. Built at compile time and checked there against its rule
// (tables.cc). Baseline code only (sse2_ kernel files are baseline too):
// kernel files compiled with other flags receive a table as an argument.
#pragma once

#include <array>
#include <cstdint>

namespace fft::amd64 {

template <std::size_t N>
using Permutation = std::array<std::int64_t, N>;

// The three rules, for compile-time use.
namespace rules {

constexpr int log2Of(std::size_t n) {
  int bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  return bits;
}

// The digits digits of x in base 2^bitsPerDigit, in reverse order.
constexpr std::int64_t reverseDigits(std::int64_t x, int digits, int bitsPerDigit) {
  const std::int64_t mask = (std::int64_t{1} << bitsPerDigit) - 1;
  std::int64_t r = 0;
  for (int d = 0; d < digits; ++d) {
    r = (r << bitsPerDigit) | (x & mask);
    x >>= bitsPerDigit;
  }
  return r;
}

template <std::size_t N>
constexpr Permutation<N> bitReversal() {
  static_assert(N >= 2 && (N & (N - 1)) == 0);
  Permutation<N> p{};
  for (std::size_t i = 0; i < N; ++i) p[i] = reverseDigits(static_cast<std::int64_t>(i), log2Of(N), 1);
  return p;
}

template <std::size_t N>
constexpr Permutation<N> digitReversal4() {
  static_assert(N >= 4 && (N & (N - 1)) == 0 && log2Of(N) % 2 == 0);
  Permutation<N> p{};
  for (std::size_t i = 0; i < N; ++i) p[i] = reverseDigits(static_cast<std::int64_t>(i), log2Of(N) / 2, 2);
  return p;
}

template <std::size_t N>
constexpr Permutation<N> radix4Then2() {
  static_assert(N >= 8 && (N & (N - 1)) == 0 && log2Of(N) % 2 == 1);
  constexpr std::size_t half = N / 2;
  Permutation<N> p{};
  for (std::size_t i = 0; i < N; ++i) {
    p[i] = static_cast<std::int64_t>(i / half) +
           2 * reverseDigits(static_cast<std::int64_t>(i % half), log2Of(half) / 2, 2);
  }
  return p;
}

// Every value of 0 … N−1 exactly once.
template <std::size_t N>
constexpr bool isPermutation(const Permutation<N>& p) {
  std::array<bool, N> seen{};
  for (std::int64_t v : p) {
    if (v < 0 || v >= static_cast<std::int64_t>(N) || seen[static_cast<std::size_t>(v)]) return false;
    seen[static_cast<std::size_t>(v)] = true;
  }
  return true;
}

}  // namespace rules

// Bit reversal: i with its log2 n bits reversed.
extern const Permutation<32> bitrevSSE2Size32Radix2;
extern const Permutation<64> bitrevSSE2Size64Radix2;
extern const Permutation<128> bitrevSSE2Size128Radix2;
extern const Permutation<256> bitrev256_r2;
extern const Permutation<512> bitrevSSE2Size512Radix2;

// Base-4 digit reversal (n a power of 4).
extern const Permutation<16> bitrevSSE2Size16Radix4;
extern const Permutation<64> bitrevSSE2Size64Radix4;
extern const Permutation<256> bitrevSSE2Size256Radix4;
extern const Permutation<1024> bitrevSSE2Size1024Radix4;
extern const Permutation<4096> bitrev4096_r4;
extern const Permutation<16384> bitrev16384_r4;

// Radix-4-then-2 split (n = 2·4^d): with m = n/2,
// table[i] = i div m + 2·rev4(i mod m): the even inputs in base-4 digit-reversed
// order, then the odd ones.
extern const Permutation<32> bitrevSSE2Size32Radix4Then2;
extern const Permutation<128> bitrevSSE2Size128Radix4Then2;
extern const Permutation<512> bitrevSSE2Size512Radix4Then2;
extern const Permutation<2048> bitrevSSE2Size2048Radix4Then2;
extern const Permutation<8192> bitrev8192_m24;

}  // namespace fft::amd64
