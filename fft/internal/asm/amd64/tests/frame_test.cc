#include <bit>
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
    const std::vector<std::int64_t> want =
        math::ComputePermutationIndices(static_cast<std::int64_t>(c.table.size()), c.code);
    EXPECT_TRUE(std::equal(c.table.begin(), c.table.end(), want.begin(), want.end())) << c.name;
  }
}

TEST(Amd64Constants, HoldTheirBitPatterns) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r8Root2f32), 0x3F3504F3u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r8zRoot2f32), 0x3F3504F3u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r8Root2f64), 0x3FE6A09E667F3BCDull);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r8eRoot2f64), 0x3FE6A09E667F3BCDull);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r3Sqrt3Half384), 0x3F5DB3D7u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(signbit32), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(signbit64), 0x8000000000000000ull);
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
    const double n = static_cast<double>(std::int64_t{4} << i);
    EXPECT_EQ(f32[i], static_cast<float>(1.0 / n)) << n;
    EXPECT_EQ(f64[i], 1.0 / n) << n;
  }
}

}  // namespace
}  // namespace fft::amd64
