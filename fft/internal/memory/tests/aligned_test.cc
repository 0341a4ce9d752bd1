/*
 * Tests the aligned allocator. Each buffer must hold n zeroed values that start on a 64-byte
 * boundary inside a backing of n·sizeof(T) + 63 bytes. Sizes of zero or less give nothing, an
 * overflowing size throws, a move keeps the data inside the moved backing, and AlignPtr rounds up
 * to a multiple.
 */
#include "fft/internal/memory/aligned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace fft::memory {
namespace {

template <class T>
void ExpectAlignedInside(const AlignedBuffer<T>& buf, std::int64_t n) {
  ASSERT_EQ(buf.data.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(buf.backing.size(), static_cast<std::size_t>(n) * sizeof(T) + 63);
  const auto first = reinterpret_cast<std::uintptr_t>(buf.data.data());
  const auto lo = reinterpret_cast<std::uintptr_t>(buf.backing.data());
  EXPECT_EQ(first % 64, 0u);
  EXPECT_GE(first, lo);
  EXPECT_LE(first + static_cast<std::uintptr_t>(n) * sizeof(T), lo + buf.backing.size());
  for (const T& v : buf.data) {
    EXPECT_EQ(v.re, 0);
    EXPECT_EQ(v.im, 0);
  }
}

// One complex64 is 8 bytes, so the backing is 8 + 63 = 71 bytes.
TEST(AllocAlignedTest, OneEntryComplex64Has71ByteBacking) {
  const auto buf = AllocAlignedComplex64(1);
  EXPECT_EQ(buf.backing.size(), 71u);
  ExpectAlignedInside(buf, 1);
}

TEST(AllocAlignedTest, SizesOfBothPrecisions) {
  for (std::int64_t n : {1, 2, 3, 7, 64, 1000}) {
    ExpectAlignedInside(AllocAlignedComplex64(n), n);
    ExpectAlignedInside(AllocAlignedComplex128(n), n);
  }
}

TEST(AllocAlignedTest, NothingForZeroOrNegative) {
  const auto a = AllocAlignedComplex128(0);
  EXPECT_TRUE(a.data.empty());
  EXPECT_EQ(a.data.data(), nullptr);
  EXPECT_TRUE(a.backing.empty());
  EXPECT_TRUE(AllocAlignedComplex64(-3).backing.empty());
}

// Moving a std::vector hands over its heap block, so b's data still points inside b's backing,
// within its first 64 bytes.
TEST(AllocAlignedTest, MoveKeepsDataInsideBacking) {
  auto a = AllocAlignedComplex128(5);
  a.data[4] = {1.0, 2.0};
  AlignedBuffer<fftypes::complex128> b = std::move(a);
  EXPECT_EQ(b.data[4].im, 2.0);
  ExpectAlignedInside(AllocAlignedComplex128(5), 5);
  const auto lo = reinterpret_cast<std::uintptr_t>(b.backing.data());
  const auto first = reinterpret_cast<std::uintptr_t>(b.data.data());
  EXPECT_GE(first, lo);
  EXPECT_LT(first, lo + 64);
}

TEST(AllocAlignedTest, OverflowingSizeFaults) {
  // INT64_MAX times 16 bytes does not fit in 64 bits, so the size check throws before any
  // allocation.
  EXPECT_THROW(AllocAlignedComplex128(std::numeric_limits<std::int64_t>::max()), std::length_error);
}

TEST(AlignPtrTest, RoundsUpToMultiple) {
  EXPECT_EQ(AlignPtr(0, 64), 0u);
  EXPECT_EQ(AlignPtr(1, 64), 64u);
  EXPECT_EQ(AlignPtr(64, 64), 64u);
  EXPECT_EQ(AlignPtr(65, 64), 128u);
  EXPECT_EQ(AlignPtr(130, 16), 144u);
}

}  // namespace
}  // namespace fft::memory
