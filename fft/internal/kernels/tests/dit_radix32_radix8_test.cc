// The direct 32-point codelet and the 512-point radix-8 codelet.
#include <gtest/gtest.h>

#include <random>

#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/tests/dit_cases.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using ditcases::Case;

const bool registered =
    ct::RegisterCodeletTests<complex64>("Radix32Radix8Complex64", ditcases::radix32Radix8Cases<complex64>()) &&
    ct::RegisterCodeletTests<complex128>("Radix32Radix8Complex128", ditcases::radix32Radix8Cases<complex128>());

template <class T>
class Radix32Radix8Typed : public ditcases::InitialisedTest<T> {};
TYPED_TEST_SUITE(Radix32Radix8Typed, ditcases::ElementTypes);

template <class T>
std::vector<T> call(fftypes::CodeletFunc<T> fn, const std::vector<T>& src, const std::vector<T>& twiddle) {
  std::vector<T> dst(src.size());
  std::vector<T> scratch(src.size());
  EXPECT_TRUE(fn(dst, src, twiddle, scratch));
  return dst;
}

template <class T>
std::vector<T> randomTable(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> dist(-1.5, 1.5);
  std::vector<T> table(n);
  for (T& v : table) v = {static_cast<ct::RealOf<T>>(dist(engine)), static_cast<ct::RealOf<T>>(dist(engine))};
  return table;
}

// Forward, an impulse at src[1] picks twiddle[k] for bin k: the table's own
// bits (bin 0 only by value, its sum starting at +0).
TYPED_TEST(Radix32Radix8Typed, DirectImpulseAtOneReadsTheTable) {
  using T = TypeParam;
  const Case<T> c = ditcases::radix32Radix8Cases<T>()[0];
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(32);
  const std::vector<T> got = call<T>(c.forward, ct::MakeSignal<T>(ct::Signal::ImpulseAt1, 32), twiddle);
  EXPECT_TRUE(got[0] == twiddle[0]);
  ct::ExpectSameBits<T>(std::span<const T>(got).subspan(1), std::span<const T>(twiddle).subspan(1),
                        "bins 1 to 31 against the table");
}

// The radix-8 codelet's impulse response is exact whatever finite values the
// table holds, and entry 128 (W_8^2, nominally −i) enters every butterfly as
// a full product: changing its real part changes the transform.
TYPED_TEST(Radix32Radix8Typed, Radix8TableEntriesEnterInFull) {
  using T = TypeParam;
  using R = ct::RealOf<T>;
  const Case<T> c = ditcases::radix32Radix8Cases<T>()[1];
  const std::vector<T> arbitrary = randomTable<T>(512, 4);
  const std::vector<T> impulse = ct::MakeSignal<T>(ct::Signal::Impulse, 512);
  ct::ExpectSameBits<T>(call<T>(c.forward, impulse, arbitrary), std::vector<T>(512, T{1, 0}),
                        "forward impulse, arbitrary table");
  ct::ExpectSameBits<T>(call<T>(c.inverse, impulse, arbitrary), std::vector<T>(512, T{R(1) / 512, 0}),
                        "inverse impulse, arbitrary table");

  std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(512);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 512, 2);
  const std::vector<T> before = call<T>(c.forward, x, twiddle);
  twiddle[128].re = R(0.25);
  EXPECT_FALSE(ct::SameBits<T>(call<T>(c.forward, x, twiddle), before));
}

// The radix-8 codelet faults on a permutation table that is cut short or
// holds an index of 512, before it writes dst.
TYPED_TEST(Radix32Radix8Typed, UnbuiltPermutationTableFaults) {
  using T = TypeParam;
  ditcases::expectFaultOnUnbuiltTable(ditcases::radix32Radix8Cases<T>()[1], bitrevSize512Radix8);
}

}  // namespace
}  // namespace fft::kernels
