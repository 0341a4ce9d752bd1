// The radix-4 codelets (4 to 65536 points) and the two 8-point schemes:
// contract, accuracy and exact results through the shared harness, plus the
// cases particular to this family (scaling forms, faults of unbuilt tables).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/tests/dit_cases.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using ditcases::Case;
using ditcases::expectFaultOnUnbuiltTable;

template <class T>
bool registerAll() {
  const std::string element = ditcases::elementSuffix<T>();
  const std::vector<Case<T>> eight = ditcases::eightPointCases<T>();
  ct::SameBitsCase<T> sameSteps;
  sameSteps.name = "MixedRadix4EqualsRadix8";
  sameSteps.a = eight[0];
  sameSteps.b = eight[1];
  sameSteps.twiddles = ct::SharedTwiddles::Arbitrary;
  return ct::RegisterCodeletTests<T>("Radix4" + element, ditcases::radix4Cases<T>()) &&
         ct::RegisterCodeletTests<T>("DIT8" + element, eight) &&
         ct::RegisterSameBitsTests<T>("DIT8" + element, {sameSteps});
}

const bool registered = registerAll<complex64>() && registerAll<complex128>();

template <class T>
Case<T> memberOfSize(std::int64_t n) {
  return ditcases::ofSize(ditcases::radix4Cases<T>(), n);
}

template <class T>
class Radix4Typed : public ditcases::InitialisedTest<T> {};
TYPED_TEST_SUITE(Radix4Typed, ditcases::ElementTypes);

// Size 4 scales by the complex product with 1/4 + 0i, size 16 each part on
// its own: an infinite real part makes the imaginary part NaN only in the
// first.
TYPED_TEST(Radix4Typed, InverseScalingOfAnInfiniteValue) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const R inf = std::numeric_limits<R>::infinity();
  for (std::int64_t n : {4, 16}) {
    std::vector<T> x(static_cast<std::size_t>(n), T{0, 0});
    x[0] = {inf, 0};
    const std::vector<T> got = ct::Transform<T>(memberOfSize<T>(n), true, x);
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].re, inf) << "n = " << n << ", bin " << k;
      if (n == 4) {
        EXPECT_TRUE(std::isnan(got[k].im)) << "bin " << k;
      } else {
        EXPECT_EQ(got[k].im, 0) << "n = 16, bin " << k;
      }
    }
  }
}

// The largest members multiply the legs of their last pass by 1/n before the
// butterfly: n at index 0 comes back as exactly 1 everywhere, and legs whose
// butterfly sum would overflow before the scaling stay finite.
TYPED_TEST(Radix4Typed, ScalingInsideTheLastPass) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  for (std::int64_t n : {16384, 65536}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const Case<T> c = memberOfSize<T>(n);
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<T> x(size, T{0, 0});
    x[0] = {static_cast<R>(n), 0};
    ct::ExpectSameBits<T>(ct::Transform<T>(c, true, x), std::vector<T>(size, T{1, 0}), "inverse of n at 0");

    // x[0 … 3] = big puts big into all four legs of the last pass's first
    // butterfly, whose unscaled sum 4·big overflows.
    const R big = std::numeric_limits<R>::max() / 2;
    std::vector<T> y(size, T{0, 0});
    for (std::size_t i = 0; i < 4; ++i) y[i] = {big, 0};
    const std::vector<T> got = ct::Transform<T>(c, true, y);
    const R legScaled = big / static_cast<R>(n);
    EXPECT_EQ(got[0].re, 4 * legScaled);
    for (std::size_t k = 0; k < size; ++k) {
      ASSERT_TRUE(std::isfinite(got[k].re) && std::isfinite(got[k].im)) << "bin " << k;
    }
  }
}

// A permutation table that is missing or holds an index of n or more is a
// programming fault, raised before dst is written.
TYPED_TEST(Radix4Typed, UnbuiltPermutationTableFaults) {
  using T = TypeParam;
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Cases<T>(), 64), bitrevSize64Radix4);
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Cases<T>(), 256), bitrevSize256Radix4);
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Cases<T>(), 65536), bitrevSize65536Radix4);
}

}  // namespace
}  // namespace fft::kernels
