// The portable radix-8 ladder at every size of its rule, both precisions,
// through the shared codelet harness, with the prepared tables of its own
// direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix8_ladder.h"
#include "fft/internal/kernels/tests/radix8_ladder_cases.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
struct Ladder;

template <>
struct Ladder<complex64> {
  static constexpr fftypes::CodeletFunc64 forward = forwardRadix8Complex64;
  static constexpr fftypes::CodeletFunc64 inverse = inverseRadix8Complex64;
};

template <>
struct Ladder<complex128> {
  static constexpr fftypes::CodeletFunc128 forward = forwardRadix8Complex128;
  static constexpr fftypes::CodeletFunc128 inverse = inverseRadix8Complex128;
};

template <class T>
ct::CodeletCase<T> ladderCase(std::int64_t n) {
  return radix8LadderCase<T>(Ladder<T>::forward, Ladder<T>::inverse, n);
}

const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "Radix8LadderComplex64", ct::PowerOfTwoCases<complex64>(radix8MinSize, radix8MaxSize, ladderCase<complex64>));
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "Radix8LadderComplex128", ct::PowerOfTwoCases<complex128>(radix8MinSize, radix8MaxSize, ladderCase<complex128>));

template <class T>
class Radix8LadderTest : public ::testing::Test {};
TYPED_TEST_SUITE(Radix8LadderTest, ct::ElementTypes);

// A source of a size outside the rule is refused with nothing written, even
// with every other view long enough.
TYPED_TEST(Radix8LadderTest, RefusesSizesOutsideTheRule) {
  using T = TypeParam;
  for (std::int64_t n : {1, 4, 7, 24, 96, 131072}) {
    ct::CheckRefusesSourceSize<T>(Ladder<T>::forward, n, n + 8);
    ct::CheckRefusesSourceSize<T>(Ladder<T>::inverse, n, n + 8);
  }
}

}  // namespace
}  // namespace fft::kernels
