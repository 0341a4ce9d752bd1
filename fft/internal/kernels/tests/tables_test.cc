/*
 * Checks the permutation tables and radix-3 coefficients that Init fills in. Before Init every
 * table span is empty and the coefficients' imaginary parts are zero. After Init each table must
 * be a permutation of its size, equal entry by entry to ComputePermutationIndices for its radix
 * code, with a few entries pinned by value. Init can be called again without moving the storage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/permutation.h"

namespace fft::kernels {
namespace {

// table points at the global span itself, so reading it after Init sees the filled table; code is
// the radix code handed to ComputePermutationIndices, where −24 selects the radix-4-then-2 order.
struct TableCase {
  const char* name;
  const std::span<const std::int64_t>* table;
  std::int64_t points;
  std::int64_t code;
};

// 22 tables whose point counts sum to 162128, both checked below so a dropped or duplicated row
// fails.
std::vector<TableCase> AllTables() {
  return {
      {"bitrevSize16Radix2", &bitrevSize16Radix2, 16, 2},
      {"bitrevSize64Radix4", &bitrevSize64Radix4, 64, 4},
      {"bitrevSize256Radix2", &bitrevSize256Radix2, 256, 2},
      {"bitrevSize256Radix4", &bitrevSize256Radix4, 256, 4},
      {"bitrevSize512Radix2", &bitrevSize512Radix2, 512, 2},
      {"bitrevSize512Radix8", &bitrevSize512Radix8, 512, 8},
      {"bitrevSize512Radix4Then2", &bitrevSize512Radix4Then2, 512, -24},
      {"bitrevSize1024Radix4", &bitrevSize1024Radix4, 1024, 4},
      {"bitrevSize2048Radix4Then2", &bitrevSize2048Radix4Then2, 2048, -24},
      {"bitrevSize4096Radix4", &bitrevSize4096Radix4, 4096, 4},
      {"bitrevSize8192Radix4Then2", &bitrevSize8192Radix4Then2, 8192, -24},
      {"bitrevSize16384Radix4", &bitrevSize16384Radix4, 16384, 4},
      {"bitrevSize32768Radix4Then2", &bitrevSize32768Radix4Then2, 32768, -24},
      {"bitrevSize65536Radix4", &bitrevSize65536Radix4, 65536, 4},
      {"bitrev128Radix2", &bitrev128Radix2, 128, 2},
      {"bitrev32Radix2", &bitrev32Radix2, 32, 2},
      {"bitrev32Radix4Then2", &bitrev32Radix4Then2, 32, -24},
      {"bitrev64Radix2", &bitrev64Radix2, 64, 2},
      {"bitrevSize1024Radix2", &bitrevSize1024Radix2, 1024, 2},
      {"bitrevSize4096Radix2", &bitrevSize4096Radix2, 4096, 2},
      {"bitrevSize8192Radix2", &bitrevSize8192Radix2, 8192, 2},
      {"bitrevSize16384Radix2", &bitrevSize16384Radix2, 16384, 2},
  };
}

// Each test runs in a process of its own under CTest; this one must stay
// first so that it also holds when the binary runs all tests in order.
TEST(KernelTablesTest, EmptyAndZeroBeforeInit) {
  for (const TableCase& c : AllTables()) EXPECT_TRUE(c.table->empty()) << c.name;
  EXPECT_EQ(radix3CoefFwd64.im, 0.0f);
  EXPECT_EQ(radix3CoefInv128.im, 0.0);
}

TEST(KernelTablesTest, EveryTableIsAPermutationOfItsSize) {
  Init();
  std::int64_t total = 0;
  for (const TableCase& c : AllTables()) {
    const std::span<const std::int64_t> t = *c.table;
    ASSERT_EQ(t.size(), static_cast<std::size_t>(c.points)) << c.name;
    std::vector<bool> seen(t.size(), false);
    for (std::int64_t v : t) {
      // The range and repeat checks, with the size check above, prove a permutation before the
      // reference comparison, and a failure names the offending index.
      ASSERT_TRUE(v >= 0 && v < c.points && !seen[static_cast<std::size_t>(v)]) << c.name << " index " << v;
      seen[static_cast<std::size_t>(v)] = true;
    }
    // Code 4 with 512 points: 512 = 2⁹ has its bit at an odd place, so this yields the
    // radix-4-then-2 table, the same as code −24.
    const std::vector<std::int64_t> want = math::ComputePermutationIndices(c.points, c.code);
    EXPECT_TRUE(std::equal(t.begin(), t.end(), want.begin(), want.end())) << c.name;
    total += c.points;
  }
  EXPECT_EQ(AllTables().size(), 22u);
  EXPECT_EQ(total, 162128);
}

TEST(KernelTablesTest, PinnedEntries) {
  Init();
  // Bit reversal over 4 bits: 1 = 0001 becomes 1000 = 8, and 3 = 0011 becomes 1100 = 12.
  EXPECT_EQ(std::vector<std::int64_t>(bitrevSize16Radix2.begin(), bitrevSize16Radix2.end()),
            (std::vector<std::int64_t>{0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}));
  // Base-4 reversal over 3 digits: 1 becomes 1·4² = 16, and 5 (digits 0,1,1) becomes 4 + 16 = 20.
  EXPECT_EQ(std::vector<std::int64_t>(bitrevSize64Radix4.begin(), bitrevSize64Radix4.begin() + 6),
            (std::vector<std::int64_t>{0, 16, 32, 48, 4, 20}));
  EXPECT_EQ(bitrevSize512Radix8[1], 64);
  EXPECT_EQ(bitrevSize512Radix8[8], 8);
  // With m = 16, block 0 holds 2·rev(j): j = 1 reverses to 4 and gives 8, and j = 4 reverses to 1
  // and gives 2.
  EXPECT_EQ(std::vector<std::int64_t>(bitrev32Radix4Then2.begin(), bitrev32Radix4Then2.begin() + 8),
            (std::vector<std::int64_t>{0, 8, 16, 24, 2, 10, 18, 26}));
  // Position 16 starts block 1: 1 + 2·rev(0) = 1.
  EXPECT_EQ(bitrev32Radix4Then2[16], 1);
  EXPECT_EQ(bitrev32Radix4Then2[17], 9);
  // Even inputs first, odd inputs in the second half.
  EXPECT_EQ(bitrevSize32768Radix4Then2[16383] % 2, 0);
  EXPECT_EQ(bitrevSize32768Radix4Then2[16384], 1);
}

TEST(KernelTablesTest, Radix3CoefficientBits) {
  Init();
  // Exact bit patterns catch any rounding difference; forward and inverse differ only in the sign
  // bit.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(radix3CoefFwd64.im), 0xBF5DB3D7u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(radix3CoefInv64.im), 0x3F5DB3D7u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(radix3CoefFwd128.im), 0xBFEBB67AE8584CAAull);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(radix3CoefInv128.im), 0x3FEBB67AE8584CAAull);
  EXPECT_EQ(radix3CoefFwd64.re, 0.0f);
  EXPECT_EQ(radix3CoefFwd128.re, 0.0);
}

TEST(KernelTablesTest, InitIsIdempotent) {
  Init();
  const std::int64_t* data = bitrevSize4096Radix4.data();
  Init();
  // Spans taken before a repeated Init must still point at the same storage.
  EXPECT_EQ(bitrevSize4096Radix4.data(), data);
  EXPECT_EQ(bitrevSize4096Radix4.size(), 4096u);
}

}  // namespace
}  // namespace fft::kernels
