// The 16-point kernels and codelet and the 512- and 1024-point decomposed
// codelets built from them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "fft/internal/kernels/fft16.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/tests/dit_cases.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using ditcases::Case;

template <class T>
bool registerAll() {
  const std::string element = ditcases::elementSuffix<T>();
  return ct::RegisterCodeletTests<T>("Radix16" + element, ditcases::radix16Cases<T>()) &&
         ct::RegisterCodeletTests<T>("Decomposed" + element, ditcases::decomposedCases<T>());
}

const bool registered = registerAll<complex64>() && registerAll<complex128>();

template <class T>
class Radix16Typed : public ditcases::InitialisedTest<T> {};
TYPED_TEST_SUITE(Radix16Typed, ditcases::ElementTypes);

// The constants of the kernels, as bit patterns: h = 1/√2, c1 = cos(π/8),
// s1 = sin(π/8).
struct Bits {
  std::uint32_t h, c1, s1;
  std::uint64_t h128, c1_128, s1_128;
};
constexpr Bits kConstants{0x3F3504F3u,           0x3F6C835Eu,           0x3EC3EF15u,
                          0x3FE6A09E667F3BCDull, 0x3FED906BCF328D46ull, 0x3FD87DE2A6AEA963ull};

template <class T>
ct::RealOf<T> constant(std::uint32_t single, std::uint64_t dbl) {
  if constexpr (std::is_same_v<T, complex64>) {
    return std::bit_cast<float>(single);
  } else {
    return std::bit_cast<double>(dbl);
  }
}

// An impulse at src[1] gives dst[k] = W_16^k, built exactly from the
// kernel's constants.
TYPED_TEST(Radix16Typed, ImpulseAtOneGivesTheConstants) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const R h = constant<T>(kConstants.h, kConstants.h128);
  const R c1 = constant<T>(kConstants.c1, kConstants.c1_128);
  const R s1 = constant<T>(kConstants.s1, kConstants.s1_128);
  const std::vector<T> got =
      ct::Transform<T>(ditcases::radix16Cases<T>()[0], false, ct::MakeSignal<T>(ct::Signal::ImpulseAt1, 16));
  const struct {
    std::size_t k;
    T want;
  } bins[] = {{1, {c1, -s1}}, {2, {h, -h}}, {9, {-c1, s1}}};
  for (const auto& bin : bins) {
    EXPECT_TRUE(ct::SameBits<T>(std::span<const T>(&got[bin.k], 1), std::span<const T>(&bin.want, 1)))
        << "bin " << bin.k << ": " << got[bin.k].re << ", " << got[bin.k].im;
  }
}

// The kernels take their input in bit-reversed order: fed in natural order
// they do not give the DFT.
TYPED_TEST(Radix16Typed, KernelArgumentsAreBitReversed) {
  using T = TypeParam;
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 16, 3);
  std::array<T, 16> natural;
  std::copy(x.begin(), x.end(), natural.begin());
  const std::vector<T> want = ct::Transform<T>(ditcases::radix16Cases<T>()[0], false, x);
  const std::array<T, 16> got = fft16<false>(natural);
  EXPECT_FALSE(ct::SameBits<T>(std::span<const T>(got), std::span<const T>(want)));
  const std::array<T, 16> reversed = fft16Natural<false, T>([&](std::size_t m) { return x[m]; });
  ct::ExpectSameBits<T>(std::span<const T>(reversed), want, "kernel on bit-reversed arguments");
}

// The inverse decomposed codelets accept dst being scratch itself and give
// the out-of-place result.
TYPED_TEST(Radix16Typed, DecomposedInverseIntoScratch) {
  using T = TypeParam;
  for (const Case<T>& c : ditcases::decomposedCases<T>()) {
    SCOPED_TRACE(c.name);
    const std::size_t n = static_cast<std::size_t>(c.n);
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, c.n, 9);
    const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(c.n);
    std::vector<T> buffer(n);
    ASSERT_TRUE(c.inverse(buffer, x, twiddle, buffer));
    ct::ExpectSameBits<T>(buffer, ct::Transform<T>(c, true, x), "inverse with dst = scratch");
  }
}

// Every product is formed in full, also with table entry 0 and with the
// inverse's scale: an infinite part of one value makes the other part NaN.
TYPED_TEST(Radix16Typed, DecomposedProductsAreFull) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  for (const Case<T>& c : ditcases::decomposedCases<T>()) {
    SCOPED_TRACE(c.name);
    std::vector<T> x(static_cast<std::size_t>(c.n), T{0, 0});
    x[0] = {std::numeric_limits<R>::infinity(), 0};
    for (bool inverse : {false, true}) {
      const std::vector<T> got = ct::Transform<T>(c, inverse, x);
      EXPECT_TRUE(std::isnan(got[0].im)) << (inverse ? "inverse" : "forward");
    }
  }
}

// The 16-point codelet faults on a permutation table that is cut short or
// holds an index of 16, before it writes dst.
TYPED_TEST(Radix16Typed, UnbuiltPermutationTableFaults) {
  using T = TypeParam;
  ditcases::expectFaultOnUnbuiltTable(ditcases::radix16Cases<T>()[0], bitrevSize16Radix2);
}

// The first stage of the 1024-point forward checks nothing on the way in
// but its views' lengths: a short one is a programming fault.
TYPED_TEST(Radix16Typed, FirstStageOf1024FaultsOnShortViews) {
  using T = TypeParam;
  const std::vector<T> src(1024, T{1, 0});
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(1024);
  std::vector<T> out(1023);
  const auto stage1 = [](std::span<T> o, std::span<const T> s, std::span<const T> tw) {
    if constexpr (std::is_same_v<T, complex64>) {
      stage1ForwardDIT1024Radix32x32Complex64(o, s, tw);
    } else {
      stage1ForwardDIT1024Radix32x32Complex128(o, s, tw);
    }
  };
  EXPECT_THROW(stage1(out, src, twiddle), std::logic_error);
  out.resize(1024);
  EXPECT_THROW(stage1(out, std::span<const T>(src).first(1023), twiddle), std::logic_error);
  EXPECT_NO_THROW(stage1(out, src, twiddle));
}

}  // namespace
}  // namespace fft::kernels
