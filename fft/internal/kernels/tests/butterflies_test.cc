/*
 * Tests the radix-3, 4, 5, 7, 8 and 11 butterflies in both precisions and both directions.
 * viaValues and viaArray adapt the two calling shapes (arguments in and an array out, or one array
 * changed in place) to a single RunFunc. AllButterflies lists every case in one table, and the
 * typed tests loop over that table. They compare each butterfly with an unscaled reference DFT,
 * check the round trip and exact results for impulses and equal inputs, and check infinity
 * handling and that the generic radix-4 body gives the same bits as the typed ones. The constant
 * tests check the tables are zero before Init and equal the cosine and sine expressions after it.
 */
#include "fft/internal/kernels/butterflies.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;

// Every butterfly seen through one shape: r inputs in, r outputs out.
template <class T>
using RunFunc = void (*)(std::span<const T> in, std::span<T> out);

// The index pack 0..R-1 spreads in[0] through in[R-1] into R separate arguments. F returns R
// outputs, which are copied to the front of out, so both spans must hold at least R elements.
template <auto F, std::size_t R, class T, std::size_t... I>
void valuesImpl(std::span<const T> in, std::span<T> out, std::index_sequence<I...>) {
  const std::array<T, R> y = F(in[I]...);
  std::copy(y.begin(), y.end(), out.begin());
}

// A butterfly that takes and gives values.
template <auto F, std::size_t R, class T>
void viaValues(std::span<const T> in, std::span<T> out) {
  // make_index_sequence<R> supplies the pack 0..R-1 that valuesImpl expands.
  valuesImpl<F, R, T>(in, out, std::make_index_sequence<R>());
}

// A butterfly that transforms an array in place.
template <auto F, std::size_t R, class T>
void viaArray(std::span<const T> in, std::span<T> out) {
  // The input is copied into a local array, F transforms that array in place, and the result is
  // copied out. in must not be longer than R.
  std::array<T, R> a;
  std::copy(in.begin(), in.end(), a.begin());
  F(a);
  std::copy(a.begin(), a.end(), out.begin());
}

// name labels failures, radix is the number of inputs and outputs, inverse picks the sign of the
// reference transform, and run is the adapter that calls the butterfly.
template <class T>
struct ButterflyCase {
  const char* name;
  std::int64_t radix;
  bool inverse;
  RunFunc<T> run;
};

// Only the complex64 and complex128 specialisations are defined, so any other element type fails
// to link.
template <class T>
std::vector<ButterflyCase<T>> AllButterflies();

template <>
std::vector<ButterflyCase<complex64>> AllButterflies() {
  using T = complex64;
  // Each forward case is listed directly before its inverse. InverseOfForwardIsRadixTimesInput
  // pairs entries i and i+1 on that basis.
  return {
      {"Butterfly3ForwardComplex64", 3, false, viaValues<Butterfly3ForwardComplex64, 3, T>},
      {"Butterfly3InverseComplex64", 3, true, viaValues<Butterfly3InverseComplex64, 3, T>},
      {"Butterfly4ForwardComplex64", 4, false, viaValues<Butterfly4ForwardComplex64, 4, T>},
      {"Butterfly4InverseComplex64", 4, true, viaValues<Butterfly4InverseComplex64, 4, T>},
      {"Butterfly5ForwardComplex64", 5, false, viaValues<Butterfly5ForwardComplex64, 5, T>},
      {"Butterfly5InverseComplex64", 5, true, viaValues<Butterfly5InverseComplex64, 5, T>},
      {"Butterfly7ForwardComplex64", 7, false, viaArray<Butterfly7ForwardComplex64, 7, T>},
      {"Butterfly7InverseComplex64", 7, true, viaArray<Butterfly7InverseComplex64, 7, T>},
      {"Butterfly8ForwardComplex64", 8, false, viaValues<Butterfly8ForwardComplex64, 8, T>},
      {"Butterfly8InverseComplex64", 8, true, viaValues<Butterfly8InverseComplex64, 8, T>},
      {"Butterfly11ForwardComplex64", 11, false, viaArray<Butterfly11ForwardComplex64, 11, T>},
      {"Butterfly11InverseComplex64", 11, true, viaArray<Butterfly11InverseComplex64, 11, T>},
  };
}

template <>
std::vector<ButterflyCase<complex128>> AllButterflies() {
  using T = complex128;
  return {
      {"Butterfly3ForwardComplex128", 3, false, viaValues<Butterfly3ForwardComplex128, 3, T>},
      {"Butterfly3InverseComplex128", 3, true, viaValues<Butterfly3InverseComplex128, 3, T>},
      {"Butterfly4ForwardComplex128", 4, false, viaValues<Butterfly4ForwardComplex128, 4, T>},
      {"Butterfly4InverseComplex128", 4, true, viaValues<Butterfly4InverseComplex128, 4, T>},
      {"Butterfly5ForwardComplex128", 5, false, viaValues<Butterfly5ForwardComplex128, 5, T>},
      {"Butterfly5InverseComplex128", 5, true, viaValues<Butterfly5InverseComplex128, 5, T>},
      {"Butterfly7ForwardComplex128", 7, false, viaArray<Butterfly7ForwardComplex128, 7, T>},
      {"Butterfly7InverseComplex128", 7, true, viaArray<Butterfly7InverseComplex128, 7, T>},
      {"Butterfly8ForwardComplex128", 8, false, viaValues<Butterfly8ForwardComplex128, 8, T>},
      {"Butterfly8InverseComplex128", 8, true, viaValues<Butterfly8InverseComplex128, 8, T>},
      {"Butterfly11ForwardComplex128", 11, false, viaArray<Butterfly11ForwardComplex128, 11, T>},
      {"Butterfly11InverseComplex128", 11, true, viaArray<Butterfly11InverseComplex128, 11, T>},
  };
}

// out is sized to the input, and the adapter writes every element of it.
template <class T>
std::vector<T> Run(const ButterflyCase<T>& c, std::span<const T> in) {
  std::vector<T> out(in.size());
  c.run(in, out);
  return out;
}

// Before Init the constants are zero. Each test runs in a process of its own
// under CTest; this one stays first so that it also holds in a plain run.
TEST(ButterflyConstantsTest, ZeroBeforeInit) {
  // These entries are read before any Init call in this process, so they must still hold their
  // static zero value.
  EXPECT_EQ(radix5Cos64[0], 0.0f);
  EXPECT_EQ(radix7Sin128[2], 0.0);
  EXPECT_EQ(radix11Cos128[4], 0.0);
  EXPECT_EQ(radix11Sin64[0], 0.0f);
}

// For k = 1..H, theta is k·6.283185307179586/p, multiplied before dividing. The double entries
// must equal std::cos and std::sin of that value bit for bit, and each float entry must be its
// double rounded once. For example, p = 5 and k = 1 gives a cosine near 0.309017, which is also
// checked below.
template <std::size_t H>
void ExpectPairTable(int p, const std::array<float, H>& cos64, const std::array<float, H>& sin64,
                     const std::array<double, H>& cos128, const std::array<double, H>& sin128) {
  for (std::size_t k = 1; k <= H; ++k) {
    const double theta = (static_cast<double>(k) * 6.283185307179586) / p;
    EXPECT_EQ(cos128[k - 1], std::cos(theta));
    EXPECT_EQ(sin128[k - 1], std::sin(theta));
    EXPECT_EQ(cos64[k - 1], static_cast<float>(cos128[k - 1])) << "radix " << p << " k " << k;
    EXPECT_EQ(sin64[k - 1], static_cast<float>(sin128[k - 1])) << "radix " << p << " k " << k;
  }
}

TEST(ButterflyConstantsTest, FilledByInitFromTheirDefinitions) {
  Init();
  ExpectPairTable(5, radix5Cos64, radix5Sin64, radix5Cos128, radix5Sin128);
  ExpectPairTable(7, radix7Cos64, radix7Sin64, radix7Cos128, radix7Sin128);
  ExpectPairTable(11, radix11Cos64, radix11Sin64, radix11Cos128, radix11Sin128);
  // Spot values for radix 5 at k = 1 and 2, so a table that is wrong in the same way as this
  // test's formula would still be caught.
  EXPECT_NEAR(radix5Cos128[0], 0.309017, 1e-6);
  EXPECT_NEAR(radix5Cos128[1], -0.809017, 1e-6);
  EXPECT_NEAR(radix5Sin128[0], 0.951057, 1e-6);
  EXPECT_NEAR(radix5Sin128[1], 0.587785, 1e-6);
}

TEST(ButterflyConstantsTest, FixedConstants) {
  // The single-precision value is checked as a raw bit pattern. The double is checked to be one
  // step above 1/std::sqrt(2.0) toward 1.0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(radix8Sqrt1_2_64), 0x3F3504F3u);
  EXPECT_EQ(radix8Sqrt1_2_128, 0.7071067811865476);
  EXPECT_EQ(radix8Sqrt1_2_128, std::nextafter(1 / std::sqrt(2.0), 1.0));
  EXPECT_EQ(radix3Half64, (complex64{-0.5f, 0.0f}));
  EXPECT_EQ(radix3Half128, (complex128{-0.5, 0.0}));
}

template <class T>
class ButterflyTest : public testing::Test {
 protected:
  // Init runs before every typed test, so these tests do not depend on which earlier test called
  // it.
  void SetUp() override { Init(); }
};

using ElementTypes = testing::Types<complex64, complex128>;
TYPED_TEST_SUITE(ButterflyTest, ElementTypes);

TYPED_TEST(ButterflyTest, IsTheDFTOfItsRadix) {
  using T = TypeParam;
  for (const ButterflyCase<T>& c : AllButterflies<T>()) {
    // Each case is fed every standard input of its radix length.
    for (const ct::NamedInput<T>& input : ct::StandardInputs<T>(c.radix)) {
      const std::vector<T> got = Run(c, std::span<const T>(input.values));
      // The butterflies do not divide by r, so they are compared with the unscaled reference in
      // relative RMS error, against a bound that grows with the radix.
      const long double err = ct::RelativeRMSError<T>(got, ct::UnscaledReferenceDFT<T>(input.values, c.inverse));
      EXPECT_LE(err, ct::ErrorBound<T>(c.radix)) << c.name << " on " << input.name;
    }
  }
}

TYPED_TEST(ButterflyTest, InverseOfForwardIsRadixTimesInput) {
  using T = TypeParam;
  const std::vector<ButterflyCase<T>> all = AllButterflies<T>();
  // Steps in pairs: forward at i and its inverse at i + 1. Neither direction scales, so the round
  // trip gives r·x. For radix 3, x = (1, 2, 3) should come back as (3, 6, 9) within the bound.
  for (std::size_t i = 0; i < all.size(); i += 2) {
    const ButterflyCase<T>& fwd = all[i];
    const ButterflyCase<T>& inv = all[i + 1];
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, fwd.radix, 7);
    const std::vector<T> back = Run(inv, std::span<const T>(Run(fwd, std::span<const T>(x))));
    std::vector<ct::LongComplex> want = ct::Widen<T>(x);
    for (ct::LongComplex& v : want) {
      v.re *= fwd.radix;
      v.im *= fwd.radix;
    }
    EXPECT_LE(ct::RelativeRMSError<T>(back, want), ct::ErrorBound<T>(fwd.radix)) << fwd.name;
  }
}

TYPED_TEST(ButterflyTest, ImpulseGivesOnesExactly) {
  using T = TypeParam;
  for (const ButterflyCase<T>& c : AllButterflies<T>()) {
    // With a single 1 at index 0, every output is that input multiplied by a unit factor plus
    // exact zeros, so each must equal (1, 0) exactly.
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Impulse, c.radix);
    for (const T& y : Run(c, std::span<const T>(x))) EXPECT_EQ(y, (T{1, 0})) << c.name;
  }
}

TYPED_TEST(ButterflyTest, EqualInputs) {
  using T = TypeParam;
  // Both parts of a are short binary fractions. Every partial sum k·a is then representable, so
  // y[0] can be compared with r·a by ==. For radix 11: 11·0.375 = 4.125 and 11·−1.5 = −16.5.
  const T a{0.375, -1.5};
  for (const ButterflyCase<T>& c : AllButterflies<T>()) {
    const std::vector<T> x(static_cast<std::size_t>(c.radix), a);
    const std::vector<T> y = Run(c, std::span<const T>(x));
    const auto r = static_cast<math::RealOf<T>>(c.radix);
    EXPECT_EQ(y[0], (T{r * a.re, r * a.im})) << c.name;
    // Radix 3, 4 and 8 cancel exactly; the stored cosines of 5, 7 and 11 need
    // not sum to exactly −1/2.
    const bool exact = c.radix == 3 || c.radix == 4 || c.radix == 8;
    // For the inexact radices the allowance is 8·r unit roundoffs. Radix 5 in single precision
    // gets 40·u.
    const double tolerance = exact ? 0 : 8 * c.radix * static_cast<double>(ct::UnitRoundoff<T>());
    for (std::size_t k = 1; k < y.size(); ++k) {
      EXPECT_LE(std::abs(y[k].re), tolerance) << c.name << " k " << k;
      EXPECT_LE(std::abs(y[k].im), tolerance) << c.name << " k " << k;
    }
  }
}

TYPED_TEST(ButterflyTest, UnitAtOneGivesTheRootsOfUnity) {
  using T = TypeParam;
  for (const ButterflyCase<T>& c : AllButterflies<T>()) {
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::ImpulseAt1, c.radix);
    const std::vector<T> y = Run(c, std::span<const T>(x));
    // With a unit at index 1, y[k] is exp(∓2πik/r): the minus sign in the forward direction, the
    // plus sign in the inverse. Every output must lie within 4u of cos and sin of that angle.
    const double sign = c.inverse ? 1 : -1;
    for (std::size_t k = 0; k < y.size(); ++k) {
      const double theta = sign * 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(c.radix);
      const double tolerance = 4 * static_cast<double>(ct::UnitRoundoff<T>());
      EXPECT_NEAR(y[k].re, std::cos(theta), tolerance) << c.name << " k " << k;
      EXPECT_NEAR(y[k].im, std::sin(theta), tolerance) << c.name << " k " << k;
    }
  }
}

TEST(ButterflyExactTest, Radix3UnitAtOne) {
  Init();
  // The same single-precision literal that tables.cc stores in radix3CoefInv64. The real part −0.5
  // is exact, so the whole array is compared with ==.
  const float s64 = 0.866025388240814208984375f;
  EXPECT_EQ(Butterfly3ForwardComplex64({0, 0}, {1, 0}, {0, 0}),
            (std::array<complex64, 3>{{{1, 0}, {-0.5f, -s64}, {-0.5f, s64}}}));
  EXPECT_EQ(Butterfly3InverseComplex64({0, 0}, {1, 0}, {0, 0}),
            (std::array<complex64, 3>{{{1, 0}, {-0.5f, s64}, {-0.5f, -s64}}}));
  const double s128 = 0.8660254037844386;
  EXPECT_EQ(Butterfly3ForwardComplex128({0, 0}, {1, 0}, {0, 0}),
            (std::array<complex128, 3>{{{1, 0}, {-0.5, -s128}, {-0.5, s128}}}));
  EXPECT_EQ(Butterfly3InverseComplex128({0, 0}, {1, 0}, {0, 0}),
            (std::array<complex128, 3>{{{1, 0}, {-0.5, s128}, {-0.5, -s128}}}));
}

TEST(ButterflyExactTest, Radix8UnitAtOne) {
  const complex64 z{0, 0};
  const complex64 one{1, 0};
  // No Init call here. With one process per test, this passes only if the radix-8 constant holds
  // its value without Init. Outputs 2, 4 and 6 are quarter turns and must come out exact.
  const std::array<complex64, 8> f = Butterfly8ForwardComplex64(z, one, z, z, z, z, z, z);
  EXPECT_EQ(f[2], (complex64{0, -1}));
  EXPECT_EQ(f[4], (complex64{-1, 0}));
  EXPECT_EQ(f[6], (complex64{0, 1}));
  EXPECT_EQ(f[1], (complex64{radix8Sqrt1_2_64, -radix8Sqrt1_2_64}));
  const complex128 z2{0, 0};
  const complex128 one2{1, 0};
  const std::array<complex128, 8> i = Butterfly8InverseComplex128(z2, one2, z2, z2, z2, z2, z2, z2);
  EXPECT_EQ(i[2], (complex128{0, 1}));
  EXPECT_EQ(i[4], (complex128{-1, 0}));
  EXPECT_EQ(i[6], (complex128{0, -1}));
  EXPECT_EQ(i[3], (complex128{-radix8Sqrt1_2_128, radix8Sqrt1_2_128}));
}

// h and w are multiplied in full, so their zero parts meet the infinity.
TEST(ButterflyExactTest, Radix3InfinityBecomesNaN) {
  Init();
  const double inf = std::numeric_limits<double>::infinity();
  for (bool inverse : {false, true}) {
    // Output 0 is a plain sum, so the infinity survives there.
    const auto y = inverse ? Butterfly3InverseComplex128({0, 0}, {inf, 0}, {0, 0})
                           : Butterfly3ForwardComplex128({0, 0}, {inf, 0}, {0, 0});
    EXPECT_EQ(y[0], (complex128{inf, 0}));
    for (int k : {1, 2}) {
      // Both parts of outputs 1 and 2 must be NaN.
      EXPECT_TRUE(std::isnan(y[k].re) && std::isnan(y[k].im)) << "inverse " << inverse << " k " << k;
    }
    const float finf = std::numeric_limits<float>::infinity();
    const auto y64 = inverse ? Butterfly3InverseComplex64({0, 0}, {finf, 0}, {0, 0})
                             : Butterfly3ForwardComplex64({0, 0}, {finf, 0}, {0, 0});
    // In single precision only y[1].re and y[2].im are checked.
    EXPECT_TRUE(std::isnan(y64[1].re) && std::isnan(y64[2].im));
  }
  // Radix 4 and 5 have no product with a zero part: infinities stay.
  const auto y4 = Butterfly4ForwardComplex128({0, 0}, {inf, 0}, {0, 0}, {0, 0});
  const auto y5 = Butterfly5InverseComplex128({0, 0}, {inf, 0}, {0, 0}, {0, 0}, {0, 0});
  for (const complex128& v : y4) EXPECT_FALSE(std::isnan(v.re) || std::isnan(v.im));
  for (const complex128& v : y5) EXPECT_FALSE(std::isnan(v.re) || std::isnan(v.im));
}

// True when the generic butterfly4Forward accepts four values of T.
template <class T>
concept GenericRadix4Accepts = requires(T a) { butterfly4Forward(a, a, a, a); };

struct LookalikeComplex64 {
  float re;
  float im;
};

TYPED_TEST(ButterflyTest, GenericRadix4MatchesTypedBodies) {
  using T = TypeParam;
  static_assert(GenericRadix4Accepts<T>);
  // A struct with the same two float fields is rejected, so the generic body accepts only the
  // library's own types.
  static_assert(!GenericRadix4Accepts<LookalikeComplex64>);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 4, 3);
  std::array<T, 4> typedFwd;
  std::array<T, 4> typedInv;
  if constexpr (std::is_same_v<T, complex64>) {
    typedFwd = butterfly4ForwardComplex64(x[0], x[1], x[2], x[3]);
    typedInv = butterfly4InverseComplex64(x[0], x[1], x[2], x[3]);
  } else {
    typedFwd = butterfly4ForwardComplex128(x[0], x[1], x[2], x[3]);
    typedInv = butterfly4InverseComplex128(x[0], x[1], x[2], x[3]);
  }
  const std::array<T, 4> fwd = butterfly4Forward(x[0], x[1], x[2], x[3]);
  const std::array<T, 4> inv = butterfly4Inverse(x[0], x[1], x[2], x[3]);
  // Bit-identical results are required, not just results within an error bound.
  ct::ExpectSameBits<T>(fwd, typedFwd, "butterfly4Forward");
  ct::ExpectSameBits<T>(inv, typedInv, "butterfly4Inverse");
}

}  // namespace
}  // namespace fft::kernels
