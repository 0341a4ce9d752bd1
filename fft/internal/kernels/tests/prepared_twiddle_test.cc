/*
 * Tests of preparedTwiddleCache. get asks the size function how many entries to make, has prepare
 * fill aligned storage, and keys the table by size, direction and signature, so a repeated key
 * returns the same storage without preparing again. A missing function or a size of 0 yields an
 * empty span and calls prepare not at all. The last test checks that, after Init, a registry entry
 * with no preparation gets no table in the 128-bit cache.
 */
#include "fft/internal/kernels/prepared_twiddle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "fft/internal/kernels/kernels.h"

namespace fft::kernels {
namespace {

using fftypes::complex128;
using fftypes::complex64;

// Counts prepare calls; it is shared by the tests, so each resets it first.
int prepared = 0;

// 64 gives 68 entries; a size of 0 or below gives 0, so no table.
std::int64_t sizePlus4(std::int64_t n) { return n > 0 ? n + 4 : 0; }

// Entry k holds (k, ±n): what was prepared for which call shows in the table.
void prepare(std::int64_t n, bool inverse, std::span<complex64> dst) {
  ++prepared;
  for (std::size_t k = 0; k < dst.size(); ++k) {
    dst[k] = {static_cast<float>(k), static_cast<float>(inverse ? -n : n)};
  }
}

TEST(PreparedTwiddleCacheTest, OneTablePerSizeDirectionAndSignature) {
  preparedTwiddleCache<complex64> cache;
  prepared = 0;
  const std::string signature = "dit64_radix8ladder_portable_test";
  const std::span<const complex64> fwd =
      cache.get(64, false, signature, sizePlus4, prepare, memory::AllocAlignedComplex64);
  ASSERT_EQ(fwd.size(), 68u);
  EXPECT_EQ(fwd[67], (complex64{67, 64}));
  EXPECT_EQ(std::bit_cast<std::uintptr_t>(fwd.data()) % memory::AlignmentBytes, 0u);
  const std::span<const complex64> inv =
      cache.get(64, true, signature, sizePlus4, prepare, memory::AllocAlignedComplex64);
  EXPECT_EQ(inv[0], (complex64{0, -64}));
  EXPECT_EQ(cache.get(64, false, signature, sizePlus4, prepare, memory::AllocAlignedComplex64).data(), fwd.data());
  EXPECT_NE(cache.get(64, false, "another", sizePlus4, prepare, memory::AllocAlignedComplex64).data(), fwd.data());
  EXPECT_EQ(cache.get(32, false, signature, sizePlus4, prepare, memory::AllocAlignedComplex64).size(), 36u);
  // Four distinct keys: (64, forward, signature), (64, inverse, signature), (64, forward,
  // "another") and (32, forward, signature); the repeat adds no call.
  EXPECT_EQ(prepared, 4);
  EXPECT_EQ(cache.size(), 4u);
}

TEST(PreparedTwiddleCacheTest, NoTableWithoutBothFunctionsOrAPositiveSize) {
  preparedTwiddleCache<complex64> cache;
  prepared = 0;
  EXPECT_TRUE(cache.get(64, false, "s", nullptr, prepare, memory::AllocAlignedComplex64).empty());
  EXPECT_TRUE(cache.get(64, false, "s", sizePlus4, nullptr, memory::AllocAlignedComplex64).empty());
  EXPECT_TRUE(cache.get(0, false, "s", sizePlus4, prepare, memory::AllocAlignedComplex64).empty());
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(PreparedTwiddleCacheTest, EntriesWithoutAPreparationGetNone) {
  Init();
  registry::CodeletEntry<complex128> plain;
  plain.Size = 16;
  plain.Signature = "dit16_plain";
  // The cache is compared with its own earlier size, so tables Init adds do not count.
  const std::size_t before = preparedTwiddleCache128->size();
  EXPECT_TRUE(GetPreparedTwiddle128(plain, 16, false).empty());
  EXPECT_EQ(preparedTwiddleCache128->size(), before);
}

}  // namespace
}  // namespace fft::kernels
