// The radix-8 ladder's size rule, prepared twiddle table and group lists,
// checked against layouts written out here (offsets and lengths as the SIMD
// kernels expect them), not against the loops that build them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix8_ladder.h"
#include "fft/internal/math/permutation.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
void prepare(std::int64_t n, bool inverse, std::span<T> dst) {
  if constexpr (std::is_same_v<T, complex64>) {
    prepareTwiddleRadix8Complex64(n, inverse, dst);
  } else {
    prepareTwiddleRadix8Complex128(n, inverse, dst);
  }
}

template <class T>
std::vector<T> table(std::int64_t n, bool inverse) {
  std::vector<T> t(static_cast<std::size_t>(n + 8));
  prepare<T>(n, inverse, t);
  return t;
}

template <class T>
T conj(T v) {
  return {v.re, -v.im};
}

// A block of rows × columns entries from offset; entry (r, j) holds
// W((r + 1)·j·unit), W(e) = exp(∓2πi·e/n).
struct Block {
  std::int64_t offset, rows, columns, unit;
};

struct Layout {
  std::int64_t n, limit, tail;
  std::vector<Block> blocks;  // stage blocks by span, then the tail block
};

// Seven rows of span m per radix-8 stage (unit n/(8·m)); the tail block's
// rows of n/tail entries with unit 1.
const std::vector<Layout> kLayouts = {
    {8, 8, 1, {}},
    {16, 8, 2, {{0, 1, 8, 1}}},
    {32, 8, 4, {{0, 3, 8, 1}}},
    {64, 64, 1, {{0, 7, 8, 1}}},
    {128, 64, 2, {{0, 7, 8, 2}, {56, 1, 64, 1}}},
    {256, 64, 4, {{0, 7, 8, 4}, {56, 3, 64, 1}}},
    {512, 512, 1, {{0, 7, 8, 8}, {56, 7, 64, 1}}},
    {1024, 512, 2, {{0, 7, 8, 16}, {56, 7, 64, 2}, {504, 1, 512, 1}}},
    {2048, 512, 4, {{0, 7, 8, 32}, {56, 7, 64, 4}, {504, 3, 512, 1}}},
    {4096, 4096, 1, {{0, 7, 8, 64}, {56, 7, 64, 8}, {504, 7, 512, 1}}},
    {8192, 4096, 2, {{0, 7, 8, 128}, {56, 7, 64, 16}, {504, 7, 512, 2}, {4088, 1, 4096, 1}}},
    {16384, 4096, 4, {{0, 7, 8, 256}, {56, 7, 64, 32}, {504, 7, 512, 4}, {4088, 3, 4096, 1}}},
    {32768, 32768, 1, {{0, 7, 8, 512}, {56, 7, 64, 64}, {504, 7, 512, 8}, {4088, 7, 4096, 1}}},
    {65536, 32768, 2,
     {{0, 7, 8, 1024}, {56, 7, 64, 128}, {504, 7, 512, 16}, {4088, 7, 4096, 2}, {32760, 1, 32768, 1}}},
};

TEST(Radix8SizeRuleTest, ShapeAndTwiddleSizeOfEveryLadderSize) {
  for (const Layout& l : kLayouts) {
    const Radix8Limit shape = radix8Limit(l.n);
    EXPECT_TRUE(shape.ok) << l.n;
    EXPECT_EQ(shape.limit, l.limit) << l.n;
    EXPECT_EQ(shape.tail, l.tail) << l.n;
    EXPECT_EQ(twiddleSizeRadix8(l.n), l.n + 8) << l.n;
  }
  for (std::int64_t n : {-8, 0, 1, 2, 4, 7, 12, 24, 96, 65535, 65544, 131072}) {
    const Radix8Limit shape = radix8Limit(n);
    EXPECT_FALSE(shape.ok) << n;
    EXPECT_EQ(shape.limit, 0) << n;
    EXPECT_EQ(shape.tail, 0) << n;
    EXPECT_FALSE(radix8SizeOK(n)) << n;
    EXPECT_EQ(twiddleSizeRadix8(n), 0) << n;
  }
}

template <class T>
class Radix8TwiddleTest : public ::testing::Test {};
TYPED_TEST_SUITE(Radix8TwiddleTest, ct::ElementTypes);

// Every entry in its block equals the standard forward table's W(e) bit for
// bit (the same angle rounding), the inverse its exact conjugate, and
// everything outside the blocks, the last 16 entries among it, is +0.
TYPED_TEST(Radix8TwiddleTest, LayoutOfEverySize) {
  using T = TypeParam;
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE("n = " + std::to_string(l.n));
    const std::vector<T> plain = math::ComputeTwiddleFactors<T>(l.n);
    const std::vector<T> forward = table<T>(l.n, false);
    const std::vector<T> inverse = table<T>(l.n, true);
    std::vector<T> wantForward(forward.size(), T{0, 0});
    std::vector<T> wantInverse(forward.size(), T{0, 0});
    std::int64_t end = 0;
    for (const Block& b : l.blocks) {
      EXPECT_EQ(b.offset, end) << "blocks are contiguous";
      for (std::int64_t r = 0; r < b.rows; ++r) {
        for (std::int64_t j = 0; j < b.columns; ++j) {
          const auto at = static_cast<std::size_t>(b.offset + r * b.columns + j);
          wantForward[at] = plain[static_cast<std::size_t>((r + 1) * j * b.unit)];
          wantInverse[at] = conj(wantForward[at]);
        }
      }
      end = b.offset + b.rows * b.columns;
    }
    EXPECT_EQ(end, l.n - 8) << "the blocks fill the first n − 8 entries";
    ct::ExpectSameBits<T>(forward, wantForward, "forward table");
    ct::ExpectSameBits<T>(inverse, wantInverse, "inverse table");
  }
}

// The spot values the SIMD kernels' authors work from, against exp computed
// in long double.
TYPED_TEST(Radix8TwiddleTest, SpotValues) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  // The angle itself carries a few roundings of 2π·e/n.
  const R tolerance = 16 * std::numeric_limits<R>::epsilon();
  const auto expectNear = [&](T got, long double turns, const std::string& what) {
    const long double angle = 2 * std::numbers::pi_v<long double> * turns;
    EXPECT_NEAR(got.re, static_cast<R>(std::cos(angle)), tolerance) << what;
    EXPECT_NEAR(got.im, static_cast<R>(std::sin(angle)), tolerance) << what;
  };

  for (bool inverse : {false, true}) {
    ct::ExpectSameBits<T>(table<T>(8, inverse), std::vector<T>(16, T{0, 0}), "n = 8");
  }
  const std::vector<T> t16 = table<T>(16, false);
  for (int j = 0; j < 8; ++j) expectNear(t16[j], -j / 16.0L, "n = 16, entry " + std::to_string(j));
  const std::vector<T> t32 = table<T>(32, false);
  for (int d = 1; d <= 3; ++d) {
    for (int j = 0; j < 8; ++j) {
      expectNear(t32[(d - 1) * 8 + j], -d * j / 32.0L, "n = 32, d = " + std::to_string(d));
    }
  }

  const std::vector<T> t64 = table<T>(64, false);
  const T one{1, -R(0)};
  ct::ExpectSameBits<T>(std::vector<T>{t64[0], t64[8]}, std::vector<T>{one, one}, "n = 64, W(0) forward");
  expectNear(t64[9], -2 / 64.0L, "n = 64, entry 9 (d = 2, j = 1)");
  expectNear(t64[55], -49 / 64.0L, "n = 64, entry 55 (d = 7, j = 7)");
  const std::vector<T> t64i = table<T>(64, true);
  ct::ExpectSameBits<T>(std::vector<T>{t64i[0]}, std::vector<T>{T{1, 0}}, "n = 64, W(0) inverse");

  for (bool inverse : {false, true}) {
    const long double sigma = inverse ? 1 : -1;
    const std::vector<T> t = table<T>(128, inverse);
    for (int d = 1; d <= 7; ++d) {
      for (int j = 0; j < 8; ++j) expectNear(t[(d - 1) * 8 + j], sigma * d * j / 64.0L, "n = 128, stage");
    }
    for (int j = 0; j < 64; ++j) expectNear(t[56 + j], sigma * j / 128.0L, "n = 128, tail");
  }
}

TYPED_TEST(Radix8TwiddleTest, WritesNothingUnlessTheSizeAndTheVectorFit) {
  using T = TypeParam;
  const T mark{-7, 7};
  std::vector<T> short64(64 + 7, mark);
  prepare<T>(64, false, short64);
  ct::ExpectSameBits<T>(short64, std::vector<T>(short64.size(), mark), "n = 64 into n + 7 entries");
  for (std::int64_t n : {0, 4, 12, 96, 131072}) {
    std::vector<T> dst(200, mark);
    prepare<T>(n, true, dst);
    ct::ExpectSameBits<T>(dst, std::vector<T>(dst.size(), mark), "n = " + std::to_string(n));
  }

  std::vector<T> longer(128 + 8 + 5, mark);
  prepare<T>(128, true, longer);
  const std::span<const T> all(longer);
  ct::ExpectSameBits<T>(all.first(136), table<T>(128, true), "the table in a longer vector");
  ct::ExpectSameBits<T>(all.subspan(136), std::vector<T>(5, mark), "entries past n + 7");
}

// Group g starts the eight inputs g·… of the permutation: the lists of the
// sizes 8 to 512 written out.
TEST(Radix8GroupIndicesTest, ListsOfTheSmallSizes) {
  const auto byRows = [](int groups, int rowStep) {
    // (0, s, 2s, … 7s, 1, 1 + s, …): eight per row, rows advancing by one.
    std::vector<std::int32_t> v;
    for (int g = 0; g < groups; ++g) v.push_back(rowStep * (g % 8) + g / 8);
    return v;
  };
  const struct {
    std::int64_t n;
    std::vector<std::int32_t> want;
  } cases[] = {
      {8, {0}},
      {16, {0, 1}},
      {32, {0, 1, 2, 3}},
      {64, {0, 1, 2, 3, 4, 5, 6, 7}},
      {128, {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
      {256, {0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29,
             2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15, 19, 23, 27, 31}},
      {512, byRows(64, 8)},
  };
  for (const auto& c : cases) {
    const std::span<const std::int32_t> got = radix8GroupIndices(c.n);
    EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.end()), c.want) << "n = " << c.n;
  }
}

// For every size, the eight inputs of group g are exactly those that the
// ladder's input permutation puts at 8·g … 8·g + 7.
TEST(Radix8GroupIndicesTest, GroupsGatherThePermutationOfEverySize) {
  for (const Layout& l : kLayouts) {
    const std::vector<std::int64_t> p = l.tail == 1   ? math::ComputeBitReversalIndicesRadix8(l.n)
                                        : l.tail == 2 ? math::ComputeBitReversalIndicesRadix8Then2(l.n)
                                                      : math::ComputeBitReversalIndicesRadix8Then4(l.n);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(l.n));
    const std::span<const std::int32_t> groups = radix8GroupIndices(l.n);
    ASSERT_EQ(groups.size(), static_cast<std::size_t>(l.n / 8)) << l.n;
    const std::int64_t stride = l.n / 8;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      ASSERT_GE(groups[g], 0);
      ASSERT_LT(groups[g], stride) << "n = " << l.n << ", g = " << g;
      for (std::int64_t k = 0; k < 8; ++k) {
        ASSERT_EQ(groups[g] + k * stride, p[8 * g + static_cast<std::size_t>(k)]) << "n = " << l.n << ", g = " << g;
      }
    }
  }
}

TEST(Radix8GroupIndicesTest, OneSharedListPerSizeAndNoneForOtherSizes) {
  for (std::int64_t n : {0, 4, 12, 96, 131072}) EXPECT_TRUE(radix8GroupIndices(n).empty()) << n;
  for (const Layout& l : kLayouts) {
    const std::span<const std::int32_t> first = radix8GroupIndices(l.n);
    const std::span<const std::int32_t> second = radix8GroupIndices(l.n);
    EXPECT_EQ(first.data(), second.data()) << l.n;
    EXPECT_EQ(first.size(), second.size()) << l.n;
  }
}

}  // namespace
}  // namespace fft::kernels
