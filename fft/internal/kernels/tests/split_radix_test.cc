// The recursive split-radix transform from 1 to 32768 points, both
// precisions, through the shared codelet harness, and the twiddle entries it
// reads.
#include "fft/internal/kernels/split_radix.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
struct SplitRadix;

template <>
struct SplitRadix<complex64> {
  static constexpr fftypes::CodeletFunc64 forward = ForwardSplitRadixComplex64;
  static constexpr fftypes::CodeletFunc64 inverse = InverseSplitRadixComplex64;
};

template <>
struct SplitRadix<complex128> {
  static constexpr fftypes::CodeletFunc128 forward = ForwardSplitRadixComplex128;
  static constexpr fftypes::CodeletFunc128 inverse = InverseSplitRadixComplex128;
};

template <class T>
fftypes::CodeletFunc<T> direction(bool inverse) {
  return inverse ? SplitRadix<T>::inverse : SplitRadix<T>::forward;
}

template <class T>
ct::CodeletCase<T> splitRadixCase(std::int64_t n) {
  return {
      .name = "N" + std::to_string(n),
      .forward = SplitRadix<T>::forward,
      .inverse = SplitRadix<T>::inverse,
      .n = n,
      .scratchOutOfPlace = ct::ScratchAfter::Untouched,
      // In place the transform is built in scratch; the inverse's scaling
      // pass is the copy back.
      .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
      // Not the same slice (lengths differ): worked straight in dst over src.
      .longerAliasedDst = ct::LongerAliasedDst::OutOfPlaceUndefined,
      .sizeFromSource = true,
      // Entry 0 is never read, nor anything past 3·(n/4 − 1); below 8 points
      // nothing is read.
      .unreadTwiddle = n < 8 ? ct::TwiddlesReadOnly(0, 0) : ct::TwiddlesReadOnly(1, 3 * (n / 4 - 1) + 1),
      .exact = ct::kExactImpulse | ct::kExactConstant,
  };
}

const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "SplitRadixComplex64", ct::PowerOfTwoCases<complex64>(1, 32768, splitRadixCase<complex64>));
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "SplitRadixComplex128", ct::PowerOfTwoCases<complex128>(1, 32768, splitRadixCase<complex128>));

template <class T>
class SplitRadixTest : public ::testing::Test {};
TYPED_TEST_SUITE(SplitRadixTest, ct::ElementTypes);

TYPED_TEST(SplitRadixTest, EmptySourceSucceedsWithNothingWritten) {
  using T = TypeParam;
  for (bool inverse : {false, true}) {
    EXPECT_TRUE(direction<T>(inverse)({}, {}, {}, {}));
    std::vector<T> dst(4, T{-3, 5});
    EXPECT_TRUE(direction<T>(inverse)(dst, {}, {}, {}));
    ct::ExpectSameBits<T>(dst, std::vector<T>(4, T{-3, 5}), "dst");
  }
}

TYPED_TEST(SplitRadixTest, RefusesSizesThatAreNotPowersOfTwo) {
  using T = TypeParam;
  for (std::int64_t n : {3, 6, 12, 100}) {
    ct::CheckRefusesSourceSize<T>(direction<T>(false), n, n);
    ct::CheckRefusesSourceSize<T>(direction<T>(true), n, n);
  }
}

TYPED_TEST(SplitRadixTest, TwoPoints) {
  using T = TypeParam;
  const std::vector<T> src = {T{1.5, -2}, T{0.25, 4}};
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(2);
  std::vector<T> dst(2), scratch(2);
  ASSERT_TRUE(direction<T>(false)(dst, src, twiddle, scratch));
  ct::ExpectSameBits<T>(dst, std::vector<T>{T{1.75, 2}, T{1.25, -6}}, "forward");
  ASSERT_TRUE(direction<T>(true)(dst, src, twiddle, scratch));
  ct::ExpectSameBits<T>(dst, std::vector<T>{T{0.875, 1}, T{0.625, -3}}, "inverse");
}

// With a table of exactly n entries, every entry but the ones the Part lists
// is set to NaN: the result keeps its bits.
TYPED_TEST(SplitRadixTest, ReadsOnlyTheListedTwiddles) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const R nan = std::numeric_limits<R>::quiet_NaN();
  const struct {
    std::int64_t n;
    std::set<std::int64_t> read;
  } cases[] = {{8, {1, 3}}, {16, {1, 2, 3, 6, 9}}};
  for (const auto& c : cases) {
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, c.n, 3);
    const std::vector<T> plain = math::ComputeTwiddleFactors<T>(c.n);
    std::vector<T> poisoned = plain;
    for (std::int64_t k = 0; k < c.n; ++k) {
      if (!c.read.contains(k)) poisoned[static_cast<std::size_t>(k)] = T{nan, nan};
    }
    for (bool inverse : {false, true}) {
      std::vector<T> want(x.size()), got(x.size()), scratch(x.size());
      ASSERT_TRUE(direction<T>(inverse)(want, x, plain, scratch));
      ASSERT_TRUE(direction<T>(inverse)(got, x, poisoned, scratch));
      ct::ExpectSameBits<T>(got, want, "n = " + std::to_string(c.n));
    }
  }
}

// A standard table of 16 entries for 8 points: step 2, only entries 2 and 6
// read, and the same transform as with the table of 8.
TYPED_TEST(SplitRadixTest, LargerTableIsReadWithAStride) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const R nan = std::numeric_limits<R>::quiet_NaN();
  std::vector<T> table16 = math::ComputeTwiddleFactors<T>(16);
  for (std::size_t k = 0; k < table16.size(); ++k) {
    if (k != 2 && k != 6) table16[k] = T{nan, nan};
  }
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 8, 5);
  for (bool inverse : {false, true}) {
    std::vector<T> want(8), got(8), scratch(8);
    ASSERT_TRUE(direction<T>(inverse)(want, x, math::ComputeTwiddleFactors<T>(8), scratch));
    ASSERT_TRUE(direction<T>(inverse)(got, x, table16, scratch));
    ct::ExpectSameBits<T>(got, want, inverse ? "inverse" : "forward");
  }
}

// Hosts call from threads with small stacks. The recursion keeps a few words
// per level, about log2 n levels deep, so a transform of 2^20 points runs on
// a 64 KiB stack and gives the bits it gives on the main thread.
TEST(SplitRadixStackTest, LargeTransformOnASmallStack) {
  using T = complex128;
  constexpr std::int64_t n = std::int64_t{1} << 20;
  struct Job {
    std::vector<T> src, twiddle, dst, scratch;
    bool ok = false;
  } job{ct::MakeSignal<T>(ct::Signal::Random, n, 8), math::ComputeTwiddleFactors<T>(n),
        std::vector<T>(static_cast<std::size_t>(n)), std::vector<T>(static_cast<std::size_t>(n))};
  std::vector<T> want(job.dst.size());
  ASSERT_TRUE(ForwardSplitRadixComplex128(want, job.src, job.twiddle, job.scratch));

  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 64 * 1024), 0);
  pthread_t thread;
  const auto body = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    j->ok = ForwardSplitRadixComplex128(j->dst, j->src, j->twiddle, j->scratch);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &job), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(job.ok);
  ct::ExpectSameBits<T>(job.dst, want, "on a 64 KiB stack");
}

}  // namespace
}  // namespace fft::kernels
