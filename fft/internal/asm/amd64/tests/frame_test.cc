/*
 * Compares the amd64 constant tables with what they should hold: each permutation table with the
 * index list math::ComputePermutationIndices builds for its length and radix code, the scalar
 * constants and sign masks with fixed bit patterns, the inverse scales with 1/n for n = 4 to
 * 32768, and the AVX-512 twiddle tables with cos and sin of −2πk/m computed in double and rounded
 * to float. Each comparison is exact, so an entry off in its last bit fails.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/tables.h"
#include "fft/internal/math/permutation.h"

namespace fft::amd64 {
namespace {

// The tables are checked against their rule at compile time; here they are
// compared with the library's own permutation builder as a second opinion.
TEST(Amd64Tables, MatchThePermutationBuilder) {
  // One row per table: the label printed on failure, the table, and the radix code handed
  // unchanged to the builder; all the radix-4-then-2 tables use code −24.
  const struct {
    const char* name;
    std::span<const std::int64_t> table;
    std::int64_t code;  // ComputePermutationIndices radix code
  } cases[] = {
      {"bitrevSSE2Size32Radix2", bitrevSSE2Size32Radix2, 2},
      {"bitrevSSE2Size64Radix2", bitrevSSE2Size64Radix2, 2},
      {"bitrevSSE2Size128Radix2", bitrevSSE2Size128Radix2, 2},
      {"bitrev256_r2", bitrev256_r2, 2},
      {"bitrevSSE2Size512Radix2", bitrevSSE2Size512Radix2, 2},
      {"bitrevSSE2Size16Radix4", bitrevSSE2Size16Radix4, 4},
      {"bitrevSSE2Size64Radix4", bitrevSSE2Size64Radix4, 4},
      {"bitrevSSE2Size256Radix4", bitrevSSE2Size256Radix4, 4},
      {"bitrevSSE2Size1024Radix4", bitrevSSE2Size1024Radix4, 4},
      {"bitrev4096_r4", bitrev4096_r4, 4},
      {"bitrev16384_r4", bitrev16384_r4, 4},
      {"bitrevSSE2Size32Radix4Then2", bitrevSSE2Size32Radix4Then2, -24},
      {"bitrevSSE2Size128Radix4Then2", bitrevSSE2Size128Radix4Then2, -24},
      {"bitrevSSE2Size512Radix4Then2", bitrevSSE2Size512Radix4Then2, -24},
      {"bitrevSSE2Size2048Radix4Then2", bitrevSSE2Size2048Radix4Then2, -24},
      {"bitrev8192_m24", bitrev8192_m24, -24},
  };
  for (const auto& c : cases) {
    // The length given to the builder is the table's own, so a 512-entry table is checked against
    // the 512-point list for its code.
    const std::vector<std::int64_t> want =
        math::ComputePermutationIndices(static_cast<std::int64_t>(c.table.size()), c.code);
    // The four-iterator std::equal also fails when the builder's list has another length.
    EXPECT_TRUE(std::equal(c.table.begin(), c.table.end(), want.begin(), want.end())) << c.name;
  }
}

TEST(Amd64Constants, HoldTheirBitPatterns) {
  // Bit patterns are compared, not values, so a constant rounded one unit differently fails;
  // constants that share a pattern must be bit-identical.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r8Root2f32), 0x3F3504F3u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r8zRoot2f32), 0x3F3504F3u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r8Root2f64), 0x3FE6A09E667F3BCDull);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r8eRoot2f64), 0x3FE6A09E667F3BCDull);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r3Sqrt3Half384), 0x3F5DB3D7u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(signbit32), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(signbit64), 0x8000000000000000ull);
  // In the single-precision masks only the sign bit of lanes 0 and 2 (lo) or lanes 1 and 3 (hi) is
  // set.
  const std::uint32_t lo[4] = {0x80000000u, 0, 0x80000000u, 0};
  const std::uint32_t hi[4] = {0, 0x80000000u, 0, 0x80000000u};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(maskNegLoPS[i]), lo[i]) << i;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(maskNegHiPS[i]), hi[i]) << i;
  }
  EXPECT_EQ(std::bit_cast<std::uint64_t>(maskNegLoPD[0]), 0x8000000000000000ull);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(maskNegLoPD[1]), 0u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(maskNegHiPD[0]), 0u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(maskNegHiPD[1]), 0x8000000000000000ull);
}

TEST(Amd64Constants, InverseScalesAreOneOverN) {
  const float f32[] = {quarter32, eighth32, sixteenth32, thirtySecond32, sixtyFourth32, oneTwentyEighth32,
                       twoFiftySixth32, fiveHundredTwelfth32, oneThousandTwentyFourth32,
                       twoThousandFortyEighth32, oneFourThousandNinetySixth32,
                       eightThousandOneHundredThirtySecond32, oneSixteenThousandThreeHundredEightyFourth32,
                       oneThirtyTwoThousandSevenHundredSixtyEighth32};
  const double f64[] = {quarter64, eighth64, sixteenth64, thirtySecond64, sixtyFourth64, oneTwentyEighth64,
                        twoFiftySixth64, fiveHundredTwelfth64, oneThousandTwentyFourth64,
                        twoThousandFortyEighth64, oneFourThousandNinetySixth64,
                        eightThousandOneHundredThirtySecond64, oneSixteenThousandThreeHundredEightyFourth64,
                        oneThirtyTwoThousandSevenHundredSixtyEighth64};
  for (int i = 0; i < 14; ++i) {
    // n runs over 4 << i: i = 0 gives 4 for quarter and i = 13 gives 32768 for the last entry, so
    // both arrays must follow ascending n.
    const double n = static_cast<double>(std::int64_t{4} << i);
    // 1/n of a power of two in this range is exact in float and double, so exact equality holds.
    EXPECT_EQ(f32[i], static_cast<float>(1.0 / n)) << n;
    EXPECT_EQ(f64[i], 1.0 / n) << n;
  }
}

// The AVX-512 tables against the rule evaluated at run time with the
// library's sine and cosine; the exact entries bit for bit.
TEST(Amd64Constants, AVX512TablesFollowTheirRule) {
  const auto root = [](std::int64_t k, std::int64_t m) {
    // The angle is computed in double and only the cosine and sine are rounded to float; for k =
    // 1, m = 16 it is −π/8.
    const double angle = -2 * 3.141592653589793 * static_cast<double>(k) / static_cast<double>(m);
    return complex64{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
  };
  const auto expectRoots = [&](std::span<const complex64> table, std::int64_t m) {
    for (std::size_t k = 0; k < table.size(); ++k) {
      EXPECT_EQ(table[k], root(static_cast<std::int64_t>(k), m)) << "W_" << m << "^" << k;
    }
  };
  expectRoots(avx512f32Radix8W16.v, 16);
  expectRoots(avx512f32Radix8W32.v, 32);
  expectRoots(avx512f32Radix8W64.v, 64);
  expectRoots(avx512f32Radix8W128.v, 128);
  // root(0, 16) gives −0 for the imaginary part, since −2π·0/16 is −0.0 and sin keeps that sign;
  // the bit check pins it.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(avx512f32Radix8W16.v[0].im), 0x80000000u);  // W^0 = 1 − 0i
  EXPECT_EQ(avx512f32Radix8W16.v[4].re, 6.123234e-17f);                            // W_16^4, not 0
  // Lanes 0 to 3 of the W8 table must be exactly 1 + 0i with +0, unlike the −0 that root(0, 8)
  // gives; lanes 4 to 7 hold W_8^0 to W_8^3.
  for (int k = 0; k < 4; ++k) {
    const complex64 one = avx512f32Radix8W8.v[k];
    EXPECT_EQ(std::bit_cast<std::uint64_t>(one), std::bit_cast<std::uint64_t>(complex64{1.0f, 0.0f}));
    EXPECT_EQ(avx512f32Radix8W8.v[4 + k], root(k, 8));
  }
  // The W4 table repeats 1, 1, 1, −i twice, compared bitwise, so every zero must be +0.
  const complex64 w4[8] = {{1, 0}, {1, 0}, {1, 0}, {0, -1}, {1, 0}, {1, 0}, {1, 0}, {0, -1}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(avx512f32Radix8W4.v[k]), std::bit_cast<std::uint64_t>(w4[k])) << k;
  }
  for (int m = 1; m <= 7; ++m) {
    for (int k = 0; k < 8; ++k) {
      const complex64 w = root(m * k, 64);
      // Each m from 1 to 7 has a 32-float block: the real part of W_64^(mk) twice in floats 0 to
      // 15, the imaginary part twice in 16 to 31. For m = 2, k = 3 the real part of W_64^6 sits at
      // block[6] and block[7] (overall 38, 39) and the imaginary part at block[22] and block[23].
      const float* block = avx512F32Size64CrossTw.v + 32 * (m - 1);
      EXPECT_EQ(block[2 * k], w.re);
      EXPECT_EQ(block[2 * k + 1], w.re);
      EXPECT_EQ(block[16 + 2 * k], w.im);
      EXPECT_EQ(block[16 + 2 * k + 1], w.im);
    }
  }
}

}  // namespace
}  // namespace fft::amd64
