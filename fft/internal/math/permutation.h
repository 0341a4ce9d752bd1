// Input permutations of the decimation-in-time codelets: a codelet's first pass
// puts x[p[i]] at position i of its work array. "No table" is an empty vector.
#pragma once

#include <cstdint>
#include <vector>

namespace fft::math {

// Radix codes: 0 identity; 2 bit reversal over floor(log2 n) bits (no check
// that n is a power of two); 4 base-4 digit reversal for powers of 4, the
// radix-4-then-2 permutation for the other powers of two, none otherwise;
// −24 the radix-4-then-2 permutation; any other code base-radix digit
// reversal. n ≤ 0: no table.
std::vector<std::int64_t> ComputePermutationIndices(std::int64_t n, std::int64_t radix);

std::vector<std::int64_t> ComputeBitReversalIndices(std::int64_t n);            // (n, 2)
std::vector<std::int64_t> ComputeBitReversalIndicesRadix4(std::int64_t n);      // (n, 4)
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8(std::int64_t n);      // (n, 8)
std::vector<std::int64_t> ComputeBitReversalIndicesRadix4Then2(std::int64_t n); // (n, −24)
std::vector<std::int64_t> ComputeBitReversalIndicesMixed24(std::int64_t n);     // (n, −24)
// Split 2 and split 4 over radix 8, the orders of the radix-8 ladder.
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8Then2(std::int64_t n);
std::vector<std::int64_t> ComputeBitReversalIndicesRadix8Then4(std::int64_t n);

// The low nbits bits of x in reverse order; 0 when nbits ≤ 0 or nbits > 64.
std::uint64_t ReverseBits(std::uint64_t x, std::int64_t nbits);

// For n ≥ 1: true exactly when n is a power of two. False for n ≤ 0.
bool IsPowerOf2(std::int64_t n);

// Package helpers behind the forms above.

// p[i] = i with its base-radix digits reversed; n must be a power of radix
// (n = 1 gives the table 0), radix ≥ 2.
std::vector<std::int64_t> computeDigitReversal(std::int64_t n, std::int64_t radix);
// Block q of m = n/split positions gathers the inputs ≡ q (mod split) in
// base-radix digit-reversed order: p[i] = i div m + split·rev(i mod m). No
// table unless m is a power of radix with at least one digit.
std::vector<std::int64_t> computeSplitThenDigitReversal(std::int64_t n, std::int64_t radix,
                                                        std::int64_t split);
std::vector<std::int64_t> computeRadix4Then2(std::int64_t n);
// digits digits of x taken with the mask radix − 1 and the shift bitsPerDigit,
// in reverse order; exact for power-of-two radices.
std::int64_t reverseDigits(std::int64_t x, std::int64_t digits, std::int64_t radix,
                           std::int64_t bitsPerDigit);

}  // namespace fft::math
