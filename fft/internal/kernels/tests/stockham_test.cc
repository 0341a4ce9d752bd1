// The forward Stockham autosort transform from 1 to 32768 points, both
// precisions, through the shared codelet harness (forward only), its small
// sizes and the twiddles it reads.
#include "fft/internal/kernels/stockham.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix2.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
constexpr fftypes::CodeletFunc<T> stockham() {
  if constexpr (std::is_same_v<T, complex64>) {
    return forwardStockhamComplex64;
  } else {
    return forwardStockhamComplex128;
  }
}

// The forward radix-2 codelet of 8 or 16 points.
template <class T, int N>
constexpr fftypes::CodeletFunc<T> radix2() {
  if constexpr (std::is_same_v<T, complex64>) {
    return N == 8 ? forwardDIT8Radix2Complex64 : forwardDIT16Radix2Complex64;
  } else {
    return N == 8 ? forwardDIT8Radix2Complex128 : forwardDIT16Radix2Complex128;
  }
}

template <class T>
ct::CodeletCase<T> stockhamCase(std::int64_t n) {
  return {
      .name = "N" + std::to_string(n),
      .forward = stockham<T>(),
      .forwardOnly = true,
      .n = n,
      // The passes ping-pong between dst and scratch; n = 1 is a plain copy.
      .scratchOutOfPlace = n == 1 ? ct::ScratchAfter::Untouched : ct::ScratchAfter::Clobbered,
      .scratchInPlace = n == 1 ? ct::ScratchAfter::Untouched : ct::ScratchAfter::Clobbered,
      // Not the same slice (lengths differ): worked straight in dst over src.
      .longerAliasedDst = ct::LongerAliasedDst::OutOfPlaceUndefined,
      .sizeFromSource = true,
      .unreadTwiddle = ct::TwiddlesReadOnly(0, n / 2),
      .exact = ct::kExactImpulse | ct::kExactConstant,
  };
}

const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "StockhamComplex64", ct::PowerOfTwoCases<complex64>(1, 32768, stockhamCase<complex64>));
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "StockhamComplex128", ct::PowerOfTwoCases<complex128>(1, 32768, stockhamCase<complex128>));

// The references hold the transforms without any start-up code having run.
TEST(StockhamReferencesTest, BoundStatically) {
  EXPECT_EQ(ForwardStockhamComplex64, &forwardStockhamComplex64);
  EXPECT_EQ(ForwardStockhamComplex128, &forwardStockhamComplex128);
}

template <class T>
class StockhamTest : public ::testing::Test {};
TYPED_TEST_SUITE(StockhamTest, ct::ElementTypes);

TYPED_TEST(StockhamTest, EmptySourceSucceedsWithNothingWritten) {
  using T = TypeParam;
  EXPECT_TRUE(stockham<T>()({}, {}, {}, {}));
  std::vector<T> dst(2, T{-3, 5});
  EXPECT_TRUE(stockham<T>()(dst, {}, {}, {}));
  ct::ExpectSameBits<T>(dst, std::vector<T>(2, T{-3, 5}), "dst");
}

TYPED_TEST(StockhamTest, RefusesSizesThatAreNotPowersOfTwo) {
  for (std::int64_t n : {3, 6, 12}) ct::CheckRefusesSourceSize<TypeParam>(stockham<TypeParam>(), n, n);
}

// n = 2 multiplies its one difference by twiddle[0], whatever it holds; out
// of place straight into dst, in place through scratch and a copy.
TYPED_TEST(StockhamTest, TwoPointsMultiplyByTwiddleZero) {
  using T = TypeParam;
  const std::vector<T> src = {T{1.5, -2}, T{0.25, 4}};
  const std::vector<T> twiddle = {T{2, 1}, T{9, 9}};
  const std::vector<T> want = {T{1.75, 2}, T{1.25 * 2 + 6, 1.25 - 6 * 2}};
  std::vector<T> dst(2), scratch(2, T{-3, 5});
  ASSERT_TRUE(stockham<T>()(dst, src, twiddle, scratch));
  ct::ExpectSameBits<T>(dst, want, "out of place");
  ct::ExpectSameBits<T>(scratch, std::vector<T>(2, T{-3, 5}), "scratch out of place");
  std::vector<T> buf = src;
  ASSERT_TRUE(stockham<T>()(buf, buf, twiddle, scratch));
  ct::ExpectSameBits<T>(buf, want, "in place");
  ct::ExpectSameBits<T>(scratch, want, "scratch in place");

  // (1 + 2⁻¹²)² − 1 = 2⁻¹¹ + 2⁻²⁴ is exact in double and in single, but a
  // product rounded to single first would lose the 2⁻²⁴: the single-precision
  // form rounds each part of its twiddle product once, from double.
  const float e = 1.0f + 0x1p-12f;
  const std::vector<T> cancel = {T{e, 1}, T{0, 0}};
  const std::vector<T> turn = {T{e, 1}, T{0, 0}};
  ASSERT_TRUE(stockham<T>()(dst, cancel, turn, scratch));
  ct::ExpectSameBits<T>(dst, std::vector<T>{T{e, 1}, T{0x1p-11 + 0x1p-24, 2 * e}}, "cancelling product");
}

// In place the first pass writes scratch: with three passes (n = 8) the
// result ends there and is copied; with four (n = 16) it ends in dst.
TYPED_TEST(StockhamTest, InPlaceBufferOrder) {
  using T = TypeParam;
  for (std::int64_t n : {8, 16}) {
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 9);
    const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(n);
    const auto size = static_cast<std::size_t>(n);
    std::vector<T> want(size), scratch(size);
    ASSERT_TRUE(stockham<T>()(want, x, twiddle, scratch));
    std::vector<T> buf = x;
    ASSERT_TRUE(stockham<T>()(buf, buf, twiddle, scratch));
    ct::ExpectSameBits<T>(buf, want, "in place, n = " + std::to_string(n));
    EXPECT_EQ(ct::SameBits<T>(scratch, want), n == 8) << "scratch holds the result only after a copy, n = " << n;
  }
}

// The 8- and 16-point radix-2 codelets compute the same transform by other
// passes: the two agree within the rounding of either.
TYPED_TEST(StockhamTest, AgreesWithTheRadix2Codelets) {
  using T = TypeParam;
  const struct {
    std::int64_t n;
    fftypes::CodeletFunc<T> radix2;
  } cases[] = {{8, radix2<T, 8>()}, {16, radix2<T, 16>()}};
  for (const auto& c : cases) {
    const auto size = static_cast<std::size_t>(c.n);
    const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(c.n);
    for (const ct::NamedInput<T>& in : ct::StandardInputs<T>(c.n)) {
      std::vector<T> got(size), want(size), scratch(size);
      ASSERT_TRUE(stockham<T>()(got, in.values, twiddle, scratch));
      ASSERT_TRUE(c.radix2(want, in.values, twiddle, scratch));
      EXPECT_LE(ct::RelativeRMSError<T>(got, ct::Widen<T>(want)), 2 * ct::ErrorBound<T>(c.n))
          << in.name << ", n = " << c.n;
    }
  }
}

// twiddle[0] is multiplied like any other entry: changing it changes a
// generic input's outputs, apart from dst[0], the plain sum.
TYPED_TEST(StockhamTest, TwiddleZeroIsUsed) {
  using T = TypeParam;
  const std::int64_t n = 16;
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 4);
  std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(n);
  const auto size = static_cast<std::size_t>(n);
  std::vector<T> want(size), got(size), scratch(size);
  ASSERT_TRUE(stockham<T>()(want, x, twiddle, scratch));
  twiddle[0] = T{2, 0};
  ASSERT_TRUE(stockham<T>()(got, x, twiddle, scratch));
  ct::ExpectSameBits<T>(std::span<const T>(got).first(1), std::span<const T>(want).first(1), "dst[0]");
  EXPECT_FALSE(ct::SameBits<T>(got, want));
}

}  // namespace
}  // namespace fft::kernels
