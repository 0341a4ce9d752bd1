// The AVX-512 radix-8 ladder front-ends at every size they take, both
// precisions, through the shared codelet harness with the prepared tables of
// their own direction; their refusals and those of the kernels behind them.
#include "fft/internal/kernels/radix8_avx512_amd64.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/avx512.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix8_avx2_amd64.h"
#include "fft/internal/kernels/tests/radix8_ladder_cases.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
struct AVX512Ladder;

template <>
struct AVX512Ladder<complex64> {
  static constexpr fftypes::CodeletFunc64 forward = forwardRadix8AVX512Complex64;
  static constexpr fftypes::CodeletFunc64 inverse = inverseRadix8AVX512Complex64;
  static constexpr auto kernel = amd64::radix8AVX512Complex64;
  static constexpr std::int64_t minSize = radix8AVX512MinSize64;
  static constexpr fftypes::CodeletFunc64 avx2Forward = forwardRadix8AVX2Complex64;
  static constexpr fftypes::CodeletFunc64 avx2Inverse = inverseRadix8AVX2Complex64;
};

template <>
struct AVX512Ladder<complex128> {
  static constexpr fftypes::CodeletFunc128 forward = forwardRadix8AVX512Complex128;
  static constexpr fftypes::CodeletFunc128 inverse = inverseRadix8AVX512Complex128;
  static constexpr auto kernel = amd64::radix8AVX512Complex128;
  static constexpr std::int64_t minSize = radix8AVX512MinSize128;
  static constexpr fftypes::CodeletFunc128 avx2Forward = forwardRadix8AVX2Complex128;
  static constexpr fftypes::CodeletFunc128 avx2Inverse = inverseRadix8AVX2Complex128;
};

template <class T>
ct::CodeletCase<T> ladderCase(std::int64_t n) {
  return radix8LadderCase<T>(AVX512Ladder<T>::forward, AVX512Ladder<T>::inverse, n, fftypes::SIMDAVX512);
}

// Every ladder shape: no closing pass (64, 512, 4096), radix 2 (128, 1024,
// 65536), radix 4 (32, 256, 2048), and from none to five radix-8 passes.
const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "Radix8AVX512Complex64",
    ct::PowerOfTwoCases<complex64>(radix8AVX512MinSize64, radix8MaxSize, ladderCase<complex64>));
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "Radix8AVX512Complex128",
    ct::PowerOfTwoCases<complex128>(radix8AVX512MinSize128, radix8MaxSize, ladderCase<complex128>));

// The AVX2 and AVX-512 ladders do the same operations in the same order, so
// they agree bit for bit at every size both take.
template <class T>
std::vector<ct::SameBitsCase<T>> sameAsAVX2() {
  std::vector<ct::SameBitsCase<T>> cases;
  for (std::int64_t n = AVX512Ladder<T>::minSize; n <= radix8MaxSize; n *= 2) {
    cases.push_back({.name = "N" + std::to_string(n),
                     .a = radix8LadderCase<T>(AVX512Ladder<T>::avx2Forward, AVX512Ladder<T>::avx2Inverse, n,
                                             fftypes::SIMDAVX2),
                     .b = ladderCase<T>(n)});
  }
  return cases;
}

const bool registeredSame64 =
    ct::RegisterSameBitsTests<complex64>("Radix8AVX512SameBitsAsAVX2Complex64", sameAsAVX2<complex64>());
const bool registeredSame128 =
    ct::RegisterSameBitsTests<complex128>("Radix8AVX512SameBitsAsAVX2Complex128", sameAsAVX2<complex128>());

template <class T>
class Radix8AVX512Test : public ::testing::Test {};
TYPED_TEST_SUITE(Radix8AVX512Test, ct::ElementTypes);

// The front-ends refuse sizes outside the ladder's rule and those below their
// kernel's smallest size, with nothing written.
TYPED_TEST(Radix8AVX512Test, FrontEndsRefuseOtherSizes) {
  using T = TypeParam;
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX512);
  std::vector<std::int64_t> sizes = {1, 8, 16, 48, 96, 131072};
  if (AVX512Ladder<T>::minSize > 32) sizes.push_back(32);
  for (std::int64_t n : sizes) {
    ct::CheckRefusesSourceSize<T>(AVX512Ladder<T>::forward, n, n + 8);
    ct::CheckRefusesSourceSize<T>(AVX512Ladder<T>::inverse, n, n + 8);
  }
}

// The kernels' own checks, which the front-ends never fail: n below the
// smallest size, dst, scratch or twiddle short, a group list shorter than
// n/8; nothing is written.
TYPED_TEST(Radix8AVX512Test, KernelsRefuseShortArguments) {
  using T = TypeParam;
  using Real = decltype(T{}.re);
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX512);
  constexpr std::int64_t n = 256;
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 5);
  const std::vector<T> tw = ct::PreparedTwiddles<T>(twiddleSizeRadix8, radix8LadderPrepare<T>())(n, false);
  const std::span<const std::int32_t> groups = radix8GroupIndices(n);
  const T mark{-1, 1};
  struct Lengths {
    const char* what;
    std::int64_t src, dst, scratch, twiddle, groups;
  };
  const std::int64_t small = AVX512Ladder<T>::minSize / 2;
  for (const Lengths& l : {Lengths{"below the smallest size", small, n, n, small + 8, small / 8},
                           Lengths{"dst of n − 1", n, n - 1, n, n + 8, n / 8},
                           Lengths{"scratch of n − 1", n, n, n - 1, n + 8, n / 8},
                           Lengths{"twiddle of n + 7", n, n, n, n + 7, n / 8},
                           Lengths{"groups of n/8 − 1", n, n, n, n + 8, n / 8 - 1}}) {
    std::vector<T> dst(static_cast<std::size_t>(n), mark), scratch(static_cast<std::size_t>(n), mark);
    EXPECT_FALSE(AVX512Ladder<T>::kernel(dst.data(), l.dst, x.data(), l.src, tw.data(), l.twiddle, scratch.data(),
                                         l.scratch, groups.data(), l.groups, radix8Limit(n).limit, false, Real(1)))
        << l.what;
    ct::ExpectSameBits<T>(dst, std::vector<T>(static_cast<std::size_t>(n), mark), l.what);
    ct::ExpectSameBits<T>(scratch, std::vector<T>(static_cast<std::size_t>(n), mark), l.what);
  }
}

TEST(Radix8LadderShape, AVX512Limits) {
  EXPECT_EQ(radix8AVX512Limit64(32), 0);
  EXPECT_EQ(radix8AVX512Limit64(64), 64);
  EXPECT_EQ(radix8AVX512Limit64(128), 64);
  EXPECT_EQ(radix8AVX512Limit64(256), 64);
  EXPECT_EQ(radix8AVX512Limit64(65536), 32768);
  EXPECT_EQ(radix8AVX512Limit64(131072), 0);
  EXPECT_EQ(radix8AVX512Limit64(96), 0);
  EXPECT_EQ(radix8AVX512Limit128(16), 0);
  EXPECT_EQ(radix8AVX512Limit128(32), 8);
  EXPECT_EQ(radix8AVX512Limit128(4096), 4096);
}

}  // namespace
}  // namespace fft::kernels
