/*
 * Tests the digit-reversal index tables that reorder FFT inputs. ComputePermutationIndices picks a
 * table from a size and a radix code, and the named ComputeBitReversalIndices forms must equal it
 * with their codes. computeSplitThenDigitReversal, computeDigitReversal, reverseDigits,
 * ReverseBits and IsPowerOf2 are checked directly. Pinned cases fix exact outputs, including sizes
 * that give an empty vector and a radix-2 case that repeats values. Property tests check that
 * power-of-two tables are permutations and that each entry is its index with its digits reversed.
 */
#include "fft/internal/math/permutation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace fft::math {
namespace {

using Table = std::vector<std::int64_t>;

// True when p holds each value 0..size−1 exactly once. Any value out of range or seen twice fails
// at once. Because p has size entries, having no repeat means every value is present. An empty
// table counts as a permutation.
bool IsPermutation(const Table& p) {
  std::vector<bool> seen(p.size(), false);
  for (std::int64_t v : p) {
    if (v < 0 || static_cast<std::size_t>(v) >= p.size() || seen[static_cast<std::size_t>(v)]) return false;
    seen[static_cast<std::size_t>(v)] = true;
  }
  return true;
}

// {8, 2}: index 1 is 001 in three bits, reversed 100 = 4, hence 0, 4, 2, 6, ... {16, 4} swaps two
// base-4 digits, so entry 1 is 4 and entry 4 is 1. Code 0 gives the identity, and code −24 matches
// radix 4 at n = 8.
TEST(ComputePermutationIndicesTest, PinnedTables) {
  const struct {
    std::int64_t n, radix;
    Table want;
  } cases[] = {
      {8, 2, {0, 4, 2, 6, 1, 5, 3, 7}},
      {16, 4, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
      // Not a power of 4: radix-4-then-2 with one base-4 digit.
      {8, 4, {0, 2, 4, 6, 1, 3, 5, 7}},
      {8, -24, {0, 2, 4, 6, 1, 3, 5, 7}},
      {32, -24, {0, 8, 16, 24, 2, 10, 18, 26, 4, 12, 20, 28, 6, 14, 22, 30,
                 1, 9, 17, 25, 3, 11, 19, 27, 5, 13, 21, 29, 7, 15, 23, 31}},
      {4, 0, {0, 1, 2, 3}},
      // Radix 2 does not check for a power of two and repeats values.
      {6, 2, {0, 2, 1, 3, 0, 2}},
      {64, 8, {0, 8, 16, 24, 32, 40, 48, 56, 1, 9, 17, 25, 33, 41, 49, 57,
               2, 10, 18, 26, 34, 42, 50, 58, 3, 11, 19, 27, 35, 43, 51, 59,
               4, 12, 20, 28, 36, 44, 52, 60, 5, 13, 21, 29, 37, 45, 53, 61,
               6, 14, 22, 30, 38, 46, 54, 62, 7, 15, 23, 31, 39, 47, 55, 63}},
      {1, 0, {0}},
      {1, 2, {0}},
      {1, 4, {0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputePermutationIndices(c.n, c.radix), c.want) << "n=" << c.n << " radix=" << c.radix;
  }
}

// Shapes that return an empty vector instead of a table: n of zero or below, n that is not a power
// of the radix (12 or 2 under radix 4, 16 or 6 under radix 8), radix 1 or −1, and code −24 at n =
// 64, 2 and 1, while 8, 32 and 128 get tables elsewhere. Radix 0 gives the identity at n = 4 but
// nothing at n = 0.
TEST(ComputePermutationIndicesTest, NoTableCases) {
  const struct {
    std::int64_t n, radix;
  } cases[] = {
      {64, -24}, {2, 4}, {12, 4}, {16, 8}, {16, 1}, {16, -1}, {0, 0}, {0, 2},
      {0, 4},    {-8, 2}, {6, 8}, {2, -24}, {1, -24},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ComputePermutationIndices(c.n, c.radix).empty()) << "n=" << c.n << " radix=" << c.radix;
  }
}

// Radix 2 must give a permutation at each power of two up to 65536. Radix 4 must too, except at n
// = 2, which gets no table. Sizes such as 8 and 32 are not powers of four but still pass, because
// they take the radix-4-then-2 form pinned above.
TEST(ComputePermutationIndicesTest, PowerOfTwoSizesArePermutations) {
  for (std::int64_t n = 1; n <= 65536; n *= 2) {
    EXPECT_TRUE(IsPermutation(ComputePermutationIndices(n, 2))) << n;
    const Table r4 = ComputePermutationIndices(n, 4);
    if (n == 2) {
      EXPECT_TRUE(r4.empty());
    } else {
      EXPECT_TRUE(IsPermutation(r4)) << n;
      EXPECT_EQ(r4.size(), static_cast<std::size_t>(n));
    }
  }
}

// Radix 2, 4 and 8 and code −24 back the first four named forms, and −24 also backs Mixed24. The
// 8-then-2 and 8-then-4 forms instead equal computeSplitThenDigitReversal with radix 8 and split 2
// or 4.
TEST(ComputePermutationIndicesTest, NamedFormsCallThroughWithTheirCodes) {
  EXPECT_EQ(ComputeBitReversalIndices(32), ComputePermutationIndices(32, 2));
  EXPECT_EQ(ComputeBitReversalIndicesRadix4(64), ComputePermutationIndices(64, 4));
  EXPECT_EQ(ComputeBitReversalIndicesRadix8(512), ComputePermutationIndices(512, 8));
  EXPECT_EQ(ComputeBitReversalIndicesRadix4Then2(128), ComputePermutationIndices(128, -24));
  EXPECT_EQ(ComputeBitReversalIndicesMixed24(128), ComputePermutationIndices(128, -24));
  EXPECT_EQ(ComputeBitReversalIndicesRadix8Then2(128), computeSplitThenDigitReversal(128, 8, 2));
  EXPECT_EQ(ComputeBitReversalIndicesRadix8Then4(256), computeSplitThenDigitReversal(256, 8, 4));
  EXPECT_TRUE(IsPermutation(ComputeBitReversalIndicesRadix8Then4(256)));
}

// With split 2, the 16 inputs form two blocks of 8: the even ones, then the odd ones. Each block
// is a single base-8 digit long, so reversal inside a block is the identity and the order stays 0,
// 2, 4, ..., 14.
TEST(SplitThenDigitReversalTest, EvenInputsFirstThenOdd) {
  EXPECT_EQ(computeSplitThenDigitReversal(16, 8, 2),
            (Table{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15}));
  // Split 4 over radix 8: block q gathers the inputs that are q modulo 4.
  const Table p = computeSplitThenDigitReversal(32, 8, 4);
  ASSERT_EQ(p.size(), 32u);
  EXPECT_EQ((Table{p.begin(), p.begin() + 8}), (Table{0, 4, 8, 12, 16, 20, 24, 28}));
  // Block 1 starts at input 1. The last block gathers 3, 7, ..., 31, so it ends with 3 + 4·7 = 31.
  EXPECT_EQ(p[8], 1);
  EXPECT_EQ(p[31], 31);
  // computeRadix4Then2 is the same table that code −24 selects.
  EXPECT_EQ(computeRadix4Then2(512), ComputePermutationIndices(512, -24));
}

// Each shape here yields no table: zero size, radix 1, split 1, and the three commented shapes
// where the split and block size do not fit.
TEST(SplitThenDigitReversalTest, RefusesBadShapes) {
  EXPECT_TRUE(computeSplitThenDigitReversal(0, 4, 2).empty());
  EXPECT_TRUE(computeSplitThenDigitReversal(16, 1, 2).empty());
  EXPECT_TRUE(computeSplitThenDigitReversal(16, 4, 1).empty());
  EXPECT_TRUE(computeSplitThenDigitReversal(15, 4, 2).empty());  // split does not divide
  EXPECT_TRUE(computeSplitThenDigitReversal(2, 4, 2).empty());   // block of one point
  EXPECT_TRUE(computeSplitThenDigitReversal(24, 4, 2).empty());  // block not a power of 4
}

// Index 5 is 12 in base 3, reversed 21 = 7, matching entry 5.
TEST(DigitReversalTest, NonPowerOfTwoRadixGivesTrueDigitReversal) {
  // Base-3 digit reversal of 0..8 over two digits.
  EXPECT_EQ(computeDigitReversal(9, 3), (Table{0, 3, 6, 1, 4, 7, 2, 5, 8}));
  // Size 5 is one base-5 digit, so reversal leaves every index in place.
  EXPECT_EQ(ComputePermutationIndices(5, 5), (Table{0, 1, 2, 3, 4}));
  // 10 is not a power of 3, so there is no table.
  EXPECT_TRUE(ComputePermutationIndices(10, 3).empty());
}

// The tables are built entry from entry; each must still be the digit
// reversal of its index, at every size the kernels use.
TEST(DigitReversalTest, EveryEntryIsItsIndexReversed) {
  // For each power-of-two radix, bits is its base-2 logarithm, and n runs through radix, radix²,
  // ... up to 65536 while digits counts the powers. Radix 8, for example, checks n = 8, 64, 512,
  // 4096 and 32768.
  for (std::int64_t radix : {2, 4, 8, 16}) {
    const std::int64_t bits = std::countr_zero(static_cast<std::uint64_t>(radix));
    for (std::int64_t digits = 1, n = radix; n <= 65536; ++digits, n *= radix) {
      const Table p = computeDigitReversal(n, radix);
      ASSERT_EQ(p.size(), static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) {
        ASSERT_EQ(p[static_cast<std::size_t>(i)], reverseDigits(i, digits, radix, bits)) << n << " " << radix << " " << i;
      }
    }
  }
  // For code −24, the top index bit (i / m, with m = n/2) becomes the lowest output bit, and the
  // rest is reversed in base 4 and shifted up one bit. At n = 32, m = 16 gives two base-4 digits:
  // i = 1 yields 0 + 2·4 = 8, and i = 16 yields 1, as in the pinned table.
  for (std::int64_t n = 8; n <= 32768; n *= 4) {  // radix 4 then 2
    const Table p = ComputePermutationIndices(n, -24);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(n));
    const std::int64_t m = n / 2, digits = std::countr_zero(static_cast<std::uint64_t>(m)) / 2;
    for (std::int64_t i = 0; i < n; ++i) {
      ASSERT_EQ(p[static_cast<std::size_t>(i)], i / m + 2 * reverseDigits(i % m, digits, 4, 2)) << n << " " << i;
    }
  }
}

// 1 over three base-2 digits becomes 100 = 4. 0b011011 read as base-4 digits 01, 10, 11 becomes
// 11, 10, 01. 5 over two base-8 digits is 05 and becomes 50 in base 8, which is 40. With zero
// digits the result is 0.
TEST(ReverseDigitsTest, MaskAndShift) {
  EXPECT_EQ(reverseDigits(1, 3, 2, 1), 4);
  EXPECT_EQ(reverseDigits(0b011011, 3, 4, 2), 0b111001);
  EXPECT_EQ(reverseDigits(5, 2, 8, 3), 40);
  EXPECT_EQ(reverseDigits(7, 0, 2, 1), 0);
}

// Reverses the low nbits bits of x. An nbits of 0, −1 or 65 gives 0. For example, 6 = 110 over
// three bits becomes 011 = 3, and 11 over two bits keeps only 11, giving 3.
TEST(ReverseBitsTest, Cases) {
  const struct {
    std::uint64_t x;
    std::int64_t nbits;
    std::uint64_t want;
  } cases[] = {
      {1, 3, 4},
      {6, 3, 3},
      {11, 2, 3},  // bits above nbits are ignored
      {12345, 0, 0},
      {12345, 65, 0},
      {12345, -1, 0},
      {1, 64, 0x8000000000000000ull},
      {0x8000000000000001ull, 64, 0x8000000000000001ull},
      {0x00000000000000F0ull, 8, 0x0F},
      {1, 1, 1},
      {0x123456789ABCDEF0ull, 64, 0x0F7B3D591E6A2C48ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReverseBits(c.x, c.nbits), c.want) << c.x << " " << c.nbits;
  }
}

// Compares against a direct loop that moves bit k to bit nbits−1−k, for every width from 1 to 20
// and every x below 300. That loop reads only bits 0..nbits−1, so bits of x above the width must
// be dropped.
TEST(ReverseBitsTest, AgreesWithBitByBitReversal) {
  for (std::int64_t nbits = 1; nbits <= 20; ++nbits) {
    for (std::uint64_t x = 0; x < 300; ++x) {
      std::uint64_t want = 0;
      for (std::int64_t k = 0; k < nbits; ++k) want |= ((x >> k) & 1u) << (nbits - 1 - k);
      ASSERT_EQ(ReverseBits(x, nbits), want) << x << " " << nbits;
    }
  }
}

// Only positive values with one set bit count. 0, 6 and negatives are rejected, including
// INT64_MIN, whose single set bit is the sign bit.
TEST(IsPowerOf2Test, Cases) {
  EXPECT_TRUE(IsPowerOf2(1));
  EXPECT_TRUE(IsPowerOf2(2));
  EXPECT_TRUE(IsPowerOf2(std::int64_t{1} << 62));
  EXPECT_FALSE(IsPowerOf2(0));
  EXPECT_FALSE(IsPowerOf2(-4));
  EXPECT_FALSE(IsPowerOf2(6));
  EXPECT_FALSE(IsPowerOf2(INT64_MIN));
}

}  // namespace
}  // namespace fft::math
