// The radix-4-then-2 codelets (32 to 32768 points): contract, accuracy and
// exact results through the shared harness, plus the radix-2 join, the
// per-part scaling and the faults of unbuilt tables.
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

const bool registered =
    ct::RegisterCodeletTests<complex64>("Radix4Then2Complex64", ditcases::radix4Then2Cases<complex64>()) &&
    ct::RegisterCodeletTests<complex128>("Radix4Then2Complex128", ditcases::radix4Then2Cases<complex128>());

template <class T>
class Radix4Then2Typed : public ditcases::InitialisedTest<T> {};
TYPED_TEST_SUITE(Radix4Then2Typed, ditcases::ElementTypes);

// Ones at the odd indices exercise the join alone: the odd half transforms to
// n/2 at bin 0 and the even half to nothing.
TYPED_TEST(Radix4Then2Typed, OddIndicesMeetOnlyInTheJoin) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const Case<T> c = ditcases::ofSize(ditcases::radix4Then2Cases<T>(), 8192);
  std::vector<T> x(8192, T{0, 0});
  for (std::size_t i = 1; i < x.size(); i += 2) x[i] = {1, 0};
  const std::vector<T> got = ct::Transform<T>(c, false, x);
  for (std::size_t k = 0; k < got.size(); ++k) {
    const R want = k == 0 ? R(4096) : k == 4096 ? R(-4096) : R(0);
    ASSERT_EQ(got[k].re, want) << "bin " << k;
    ASSERT_EQ(got[k].im, 0) << "bin " << k;
  }

  std::vector<T> peak(8192, T{0, 0});
  peak[0] = {8192, 0};
  ct::ExpectSameBits<T>(ct::Transform<T>(c, true, peak), std::vector<T>(8192, T{1, 0}), "inverse of 8192 at 0");
}

// The inverse scales each part by itself: an infinite real part before the
// scaling stays infinite and the imaginary part does not become NaN.
TYPED_TEST(Radix4Then2Typed, InverseScalesEachPartOnItsOwn) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const R inf = std::numeric_limits<R>::infinity();
  for (const Case<T>& c : ditcases::radix4Then2Cases<T>()) {
    std::vector<T> x(static_cast<std::size_t>(c.n), T{0, 0});
    x[0] = {inf, 0};
    const std::vector<T> got = ct::Transform<T>(c, true, x);
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].re, inf) << c.name << ", bin " << k;
      ASSERT_EQ(got[k].im, 0) << c.name << ", bin " << k;
    }
  }
}

// A permutation table that is missing or holds an index of n or more is a
// programming fault, raised before dst is written.
TYPED_TEST(Radix4Then2Typed, UnbuiltPermutationTableFaults) {
  using T = TypeParam;
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Then2Cases<T>(), 32), bitrev32Radix4Then2);
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Then2Cases<T>(), 512), bitrevSize512Radix4Then2);
  expectFaultOnUnbuiltTable(ditcases::ofSize(ditcases::radix4Then2Cases<T>(), 32768), bitrevSize32768Radix4Then2);
}

}  // namespace
}  // namespace fft::kernels
