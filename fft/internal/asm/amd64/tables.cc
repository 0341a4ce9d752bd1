/*
 * Defines the tables declared in tables.h, each computed at compile time from its rule and
 * rejected unless isPermutation holds; hand-written spot checks first pin the rules, since a wrong
 * rule can still yield a permutation.
 */
#include "fft/internal/asm/amd64/tables.h"

namespace fft::amd64 {
namespace {

using rules::bitReversal;
using rules::digitReversal4;
using rules::isPermutation;
using rules::radix4Then2;

// Spot checks of the rules themselves, written out by hand.
static_assert(bitReversal<8>() == Permutation<8>{0, 4, 2, 6, 1, 5, 3, 7});
// Two base-4 digits: 6 is 12 in base 4, reversed 21, which is 9.
static_assert(digitReversal4<16>() == Permutation<16>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
// With half = 16: i = 1 gives 2·rev4(1) = 8, and i = 16 gives 1 + 2·0 = 1.
static_assert(radix4Then2<32>() == Permutation<32>{0, 8, 16, 24, 2, 10, 18, 26, 4, 12, 20, 28, 6, 14, 22, 30,
                                                   1, 9, 17, 25, 3, 11, 19, 27, 5, 13, 21, 29, 7, 15, 23, 31});
// Three base-4 digits: 6 is 012, reversed 210 = 32 + 4 = 36.
static_assert(digitReversal4<64>()[1] == 16 && digitReversal4<64>()[6] == 36);

}  // namespace

// A failing check names the table whose values repeat or fall outside 0 … n−1.
#define FFT_AMD64_TABLE(name, n, rule)            \
  constexpr Permutation<n> name = rule<n>();      \
  static_assert(isPermutation(name), #name " is not a permutation");

// A size that breaks a rule's precondition, such as 32 for digitReversal4, fails inside the rule.
FFT_AMD64_TABLE(bitrevSSE2Size32Radix2, 32, bitReversal)
FFT_AMD64_TABLE(bitrevSSE2Size64Radix2, 64, bitReversal)
FFT_AMD64_TABLE(bitrevSSE2Size128Radix2, 128, bitReversal)
FFT_AMD64_TABLE(bitrev256_r2, 256, bitReversal)
FFT_AMD64_TABLE(bitrevSSE2Size512Radix2, 512, bitReversal)

FFT_AMD64_TABLE(bitrevSSE2Size16Radix4, 16, digitReversal4)
FFT_AMD64_TABLE(bitrevSSE2Size64Radix4, 64, digitReversal4)
FFT_AMD64_TABLE(bitrevSSE2Size256Radix4, 256, digitReversal4)
FFT_AMD64_TABLE(bitrevSSE2Size1024Radix4, 1024, digitReversal4)
FFT_AMD64_TABLE(bitrev4096_r4, 4096, digitReversal4)
FFT_AMD64_TABLE(bitrev16384_r4, 16384, digitReversal4)

FFT_AMD64_TABLE(bitrevSSE2Size32Radix4Then2, 32, radix4Then2)
FFT_AMD64_TABLE(bitrevSSE2Size128Radix4Then2, 128, radix4Then2)
FFT_AMD64_TABLE(bitrevSSE2Size512Radix4Then2, 512, radix4Then2)
FFT_AMD64_TABLE(bitrevSSE2Size2048Radix4Then2, 2048, radix4Then2)
FFT_AMD64_TABLE(bitrev8192_m24, 8192, radix4Then2)

#undef FFT_AMD64_TABLE

}  // namespace fft::amd64
