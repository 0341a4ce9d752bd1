#include "fft/internal/math/permutation.h"

#include <bit>
#include <cstddef>

namespace fft::math {
namespace {

// Number of base-radix digits of n, or −1 when n is not a power of radix.
std::int64_t countDigits(std::int64_t n, std::int64_t radix) {
  std::int64_t digits = 0;
  for (std::int64_t t = n; t > 1; t /= radix) {
    if (t % radix != 0) return -1;
    ++digits;
  }
  return digits;
}

bool isPowerOfTwoRadix(std::int64_t radix) { return radix >= 2 && (radix & (radix - 1)) == 0; }

// Base-radix digit reversal for radices that are not powers of two, where the
// mask-and-shift form would mix digits: taken with division instead.
std::int64_t reverseDigitsDividing(std::int64_t x, std::int64_t digits, std::int64_t radix) {
  std::int64_t result = 0;
  for (std::int64_t d = 0; d < digits; ++d) {
    result = result * radix + x % radix;
    x /= radix;
  }
  return result;
}

std::int64_t bitsPerDigitOf(std::int64_t radix) {
  return std::bit_width(static_cast<std::uint64_t>(radix - 1));
}

std::int64_t reverseIndex(std::int64_t x, std::int64_t digits, std::int64_t radix) {
  if (isPowerOfTwoRadix(radix)) return reverseDigits(x, digits, radix, bitsPerDigitOf(radix));
  return reverseDigitsDividing(x, digits, radix);
}

}  // namespace

std::int64_t reverseDigits(std::int64_t x, std::int64_t digits, std::int64_t radix,
                           std::int64_t bitsPerDigit) {
  const std::int64_t mask = radix - 1;
  std::int64_t result = 0;
  for (std::int64_t d = 0; d < digits; ++d) {
    result = (result * radix) | (x & mask);
    x >>= bitsPerDigit;
  }
  return result;
}

std::vector<std::int64_t> computeDigitReversal(std::int64_t n, std::int64_t radix) {
  if (radix < 2 || n <= 0) return {};
  const std::int64_t digits = countDigits(n, radix);
  if (digits < 0) return {};
  std::vector<std::int64_t> p(static_cast<std::size_t>(n));
  if (isPowerOfTwoRadix(radix) && digits > 0) {
    // The kernels' start-up builds tables of up to 65536 entries, so each
    // entry comes from an earlier one: dropping i's lowest digit reverses to
    // the same digits one place higher, and that digit goes on top.
    const std::int64_t bits = bitsPerDigitOf(radix);
    const std::int64_t top = bits * (digits - 1);
    for (std::int64_t i = 1; i < n; ++i) {
      p[static_cast<std::size_t>(i)] = (p[static_cast<std::size_t>(i >> bits)] >> bits) | ((i & (radix - 1)) << top);
    }
    return p;
  }
  for (std::int64_t i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = reverseIndex(i, digits, radix);
  return p;
}

std::vector<std::int64_t> computeSplitThenDigitReversal(std::int64_t n, std::int64_t radix,
                                                        std::int64_t split) {
  if (n <= 0 || radix <= 1 || split <= 1 || n % split != 0) return {};
  const std::int64_t m = n / split;
  const std::int64_t digits = countDigits(m, radix);
  if (digits <= 0) return {};
  const std::vector<std::int64_t> block = computeDigitReversal(m, radix);
  std::vector<std::int64_t> p(static_cast<std::size_t>(n));
  // Entry q·m + j is q + split·rev(j).
  for (std::int64_t q = 0; q < split; ++q) {
    for (std::int64_t j = 0; j < m; ++j) p[static_cast<std::size_t>(q * m + j)] = q + split * block[static_cast<std::size_t>(j)];
  }
  return p;
}

std::vector<std::int64_t> computeRadix4Then2(std::int64_t n) {
  return computeSplitThenDigitReversal(n, 4, 2);
}

std::vector<std::int64_t> ComputePermutationIndices(std::int64_t n, std::int64_t radix) {
  if (n <= 0) return {};
  switch (radix) {
    case 0: {
      std::vector<std::int64_t> p(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = i;
      return p;
    }
    case 2: {
      // floor(log2 n) bits whether or not n is a power of two.
      const std::int64_t bits = std::bit_width(static_cast<std::uint64_t>(n)) - 1;
      std::vector<std::int64_t> p(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) {
        p[static_cast<std::size_t>(i)] =
            static_cast<std::int64_t>(ReverseBits(static_cast<std::uint64_t>(i), bits));
      }
      return p;
    }
    case 4: {
      if (!IsPowerOf2(n)) return {};
      // A power of two is a power of 4 when its single bit sits at an even place.
      if (std::countr_zero(static_cast<std::uint64_t>(n)) % 2 == 0) return computeDigitReversal(n, 4);
      return computeRadix4Then2(n);
    }
    case -24:
      return computeRadix4Then2(n);
    default:
      return computeDigitReversal(n, radix);
  }
}

std::vector<std::int64_t> ComputeBitReversalIndices(std::int64_t n) { return ComputePermutationIndices(n, 2); }
std::vector<std::int64_t> ComputeBitReversalIndicesRadix4(std::int64_t n) { return ComputePermutationIndices(n, 4); }
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8(std::int64_t n) { return ComputePermutationIndices(n, 8); }
std::vector<std::int64_t> ComputeBitReversalIndicesRadix4Then2(std::int64_t n) { return ComputePermutationIndices(n, -24); }
std::vector<std::int64_t> ComputeBitReversalIndicesMixed24(std::int64_t n) { return ComputePermutationIndices(n, -24); }
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8Then2(std::int64_t n) {
  return computeSplitThenDigitReversal(n, 8, 2);
}
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8Then4(std::int64_t n) {
  return computeSplitThenDigitReversal(n, 8, 4);
}

std::uint64_t ReverseBits(std::uint64_t x, std::int64_t nbits) {
  if (nbits <= 0 || nbits > 64) return 0;
  if (nbits < 64) x &= (std::uint64_t{1} << nbits) - 1;
  // Reverse the whole word at once: adjacent bits, pairs, nibbles, then bytes.
  x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
  x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
  x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
  x = __builtin_bswap64(x);
  return x >> (64 - nbits);
}

bool IsPowerOf2(std::int64_t n) { return n >= 1 && (n & (n - 1)) == 0; }

}  // namespace fft::math
