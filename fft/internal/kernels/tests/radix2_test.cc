#include "fft/internal/kernels/radix2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/permutation.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;

template <class T>
struct Radix2Family;

template <>
struct Radix2Family<complex64> {
  static constexpr fftypes::CodeletFunc64 forward[] = {
      forwardDIT8Radix2Complex64,   forwardDIT16Radix2Complex64, forwardDIT32Radix2Complex64,
      forwardDIT64Radix2Complex64,  forwardDIT128Radix2Complex64, forwardDIT256Complex64,
      forwardDIT512Complex64,
  };
  static constexpr fftypes::CodeletFunc64 inverse[] = {
      inverseDIT8Radix2Complex64,   inverseDIT16Radix2Complex64, inverseDIT32Radix2Complex64,
      inverseDIT64Radix2Complex64,  inverseDIT128Radix2Complex64, inverseDIT256Complex64,
      inverseDIT512Complex64,
  };
};

template <>
struct Radix2Family<complex128> {
  static constexpr fftypes::CodeletFunc128 forward[] = {
      forwardDIT8Radix2Complex128,   forwardDIT16Radix2Complex128, forwardDIT32Radix2Complex128,
      forwardDIT64Radix2Complex128,  forwardDIT128Radix2Complex128, forwardDIT256Complex128,
      forwardDIT512Complex128,
  };
  static constexpr fftypes::CodeletFunc128 inverse[] = {
      inverseDIT8Radix2Complex128,   inverseDIT16Radix2Complex128, inverseDIT32Radix2Complex128,
      inverseDIT64Radix2Complex128,  inverseDIT128Radix2Complex128, inverseDIT256Complex128,
      inverseDIT512Complex128,
  };
};

// How a member treats the j = 0 butterfly of the stages of span 2 and above.
enum class Twiddle0 { Never, Always, FromSpan16 };

// One member of the family: its contract and its form, in the order of the
// function tables above.
struct Member {
  const char* name;
  std::int64_t n;
  ct::ScratchAfter scratchOutOfPlace;
  ct::ScratchAfter scratchInPlace;
  ct::LongerAliasedDst longerAliasedDst;
  bool toleratesOverlap;
  std::int64_t firstRead, endRead;  // twiddle entries read: [firstRead, endRead)
  Twiddle0 twiddle0;
  bool scaleInLastStage;
};

using enum ct::ScratchAfter;
using enum ct::LongerAliasedDst;

const Member kMembers[] = {
    {"DIT8Radix2", 8, Untouched, HoldsUnscaledResult, InPlace, true, 1, 4, Twiddle0::Never, false},
    {"DIT16Radix2", 16, Clobbered, Clobbered, OutOfPlace, true, 1, 8, Twiddle0::Never, true},
    {"DIT32Radix2", 32, Untouched, HoldsUnscaledResult, InPlace, true, 1, 16, Twiddle0::Never, false},
    {"DIT64Radix2", 64, Untouched, HoldsResult, OutOfPlace, true, 1, 32, Twiddle0::Never, false},
    // The looped members take a longer dst over src as out of place and work
    // over the input: undefined use, so only the path they take is pinned.
    {"DIT128Radix2", 128, Untouched, HoldsUnscaledResult, OutOfPlaceUndefined, false, 0, 64, Twiddle0::Always, false},
    {"DIT256", 256, Untouched, HoldsUnscaledResult, OutOfPlaceUndefined, false, 0, 128, Twiddle0::FromSpan16, false},
    {"DIT512", 512, Untouched, HoldsUnscaledResult, OutOfPlaceUndefined, false, 0, 256, Twiddle0::Always, false},
};
constexpr std::size_t kMemberCount = std::size(kMembers);

template <class T>
ct::CodeletCase<T> memberCase(std::size_t i) {
  const Member& m = kMembers[i];
  return {.name = std::string(m.name) + (std::is_same_v<T, complex64> ? "Complex64" : "Complex128"),
          .forward = Radix2Family<T>::forward[i],
          .inverse = Radix2Family<T>::inverse[i],
          .n = m.n,
          .scratchOutOfPlace = m.scratchOutOfPlace,
          .scratchInPlace = m.scratchInPlace,
          .longerAliasedDst = m.longerAliasedDst,
          .toleratesOverlap = m.toleratesOverlap,
          .unreadTwiddle = ct::TwiddlesReadOnly(m.firstRead, m.endRead),
          .exact = ct::kExactAll};
}

template <class T>
std::vector<ct::CodeletCase<T>> familyCases() {
  std::vector<ct::CodeletCase<T>> cases;
  for (std::size_t i = 0; i < kMemberCount; ++i) cases.push_back(memberCase<T>(i));
  return cases;
}

const bool kContractRegistered = ct::RegisterCodeletTests<complex64>("Radix2Complex64", familyCases<complex64>()) &&
                                 ct::RegisterCodeletTests<complex128>("Radix2Complex128", familyCases<complex128>());

// ---- The stage-by-stage evaluation every member must equal ----

struct Form {
  Twiddle0 twiddle0 = Twiddle0::Never;
  bool scaleInLastStage = false;
};

// The family's rule written out plainly: input in the given order, span-1
// stage, stages of span 2 … lastSpan by the butterfly rule with the products
// written part by part, then the inverse's 1/n (unless folded into the last
// stage, or the stages stop early).
template <class T>
std::vector<T> evaluate(std::span<const T> src, std::span<const T> twiddle, std::span<const std::int64_t> order,
                        Form form, bool inverse, std::size_t lastSpan = std::numeric_limits<std::size_t>::max()) {
  using R = ct::RealOf<T>;
  const std::size_t n = order.size();
  const R scale = R(1) / static_cast<R>(n);
  std::vector<T> y(n);
  for (std::size_t i = 0; i < n; i += 2) {
    const T a = src[static_cast<std::size_t>(order[i])];
    const T b = src[static_cast<std::size_t>(order[i + 1])];
    y[i] = {a.re + b.re, a.im + b.im};
    y[i + 1] = {a.re - b.re, a.im - b.im};
  }
  bool scaled = false;
  for (std::size_t m = 2; m < n && m <= lastSpan; m *= 2) {
    const bool lastStage = 2 * m == n;
    std::vector<T> next(n);
    for (std::size_t s = 0; s < n; s += 2 * m) {
      for (std::size_t j = 0; j < m; ++j) {
        T a = y[s + j];
        T t = y[s + j + m];
        const bool multiply = j != 0 || form.twiddle0 == Twiddle0::Always ||
                              (form.twiddle0 == Twiddle0::FromSpan16 && m >= 16);
        if (multiply) {
          T w = twiddle[j * n / (2 * m)];
          if (inverse) w.im = -w.im;
          t = {w.re * t.re - w.im * t.im, w.re * t.im + w.im * t.re};
        }
        if (inverse && lastStage && form.scaleInLastStage) {
          a = {a.re * scale, a.im * scale};
          t = {t.re * scale, t.im * scale};
          scaled = true;
        }
        next[s + j] = {a.re + t.re, a.im + t.im};
        next[s + j + m] = {a.re - t.re, a.im - t.im};
      }
    }
    y = std::move(next);
  }
  if (inverse && !scaled && lastSpan >= n / 2) {
    for (T& v : y) v = {v.re * scale, v.im * scale};
  }
  return y;
}

// The evaluation as a codelet, so that the harness can compare it bit for
// bit with a member.
template <class T, std::size_t N, Twiddle0 Rule, bool ScaleInLastStage, bool Inverse>
bool modelCodelet(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T>) {
  const std::vector<std::int64_t> order = math::ComputePermutationIndices(N, 2);
  const std::vector<T> y = evaluate<T>(src.first(N), twiddle, order, {Rule, ScaleInLastStage}, Inverse);
  std::copy(y.begin(), y.end(), dst.begin());
  return true;
}

template <class T, std::size_t N, Twiddle0 Rule, bool ScaleInLastStage = false>
ct::CodeletCase<T> modelCase(std::string name) {
  return {.name = std::move(name),
          .forward = modelCodelet<T, N, Rule, ScaleInLastStage, false>,
          .inverse = modelCodelet<T, N, Rule, ScaleInLastStage, true>,
          .n = N};
}

// Each member against the evaluation of its own form. With arbitrary,
// non-unit twiddles every product shows, including a product by entry 0.
template <class T>
std::vector<ct::SameBitsCase<T>> formCases() {
  using enum Twiddle0;
  return {
      {"DIT8", memberCase<T>(0), modelCase<T, 8, Never>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT16", memberCase<T>(1), modelCase<T, 16, Never, true>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT32", memberCase<T>(2), modelCase<T, 32, Never>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT64", memberCase<T>(3), modelCase<T, 64, Never>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT128", memberCase<T>(4), modelCase<T, 128, Always>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT256", memberCase<T>(5), modelCase<T, 256, FromSpan16>("model"), ct::SharedTwiddles::Arbitrary},
      {"DIT512", memberCase<T>(6), modelCase<T, 512, Always>("model"), ct::SharedTwiddles::Arbitrary},
  };
}

// With the plain table, whose entry 0 is (1, −0), a product by entry 0 and
// the folded 1/16 change no bit of a finite, non-zero value: the unrolled and
// the specialised members give what the plain loops give.
template <class T>
std::vector<ct::SameBitsCase<T>> loopedFormCases() {
  using enum Twiddle0;
  const auto looped = [](ct::CodeletCase<T> member, ct::CodeletCase<T> loops) {
    return ct::SameBitsCase<T>{member.name + "AsLoops", member, loops, ct::SharedTwiddles::Own, true};
  };
  return {
      looped(memberCase<T>(0), modelCase<T, 8, Always>("loops")),
      looped(memberCase<T>(1), modelCase<T, 16, Always>("loops")),
      looped(memberCase<T>(2), modelCase<T, 32, Always>("loops")),
      looped(memberCase<T>(3), modelCase<T, 64, Always>("loops")),
      looped(memberCase<T>(5), modelCase<T, 256, Always>("loops")),
  };
}

const bool kFormsRegistered =
    ct::RegisterSameBitsTests<complex64>("Radix2FormComplex64", formCases<complex64>()) &&
    ct::RegisterSameBitsTests<complex128>("Radix2FormComplex128", formCases<complex128>()) &&
    ct::RegisterSameBitsTests<complex64>("Radix2LoopedComplex64", loopedFormCases<complex64>()) &&
    ct::RegisterSameBitsTests<complex128>("Radix2LoopedComplex128", loopedFormCases<complex128>());

// ---- Cases of single members ----

template <class T>
class Radix2Test : public ::testing::Test {
 protected:
  void SetUp() override { Init(); }
};

using ElementTypes = ::testing::Types<complex64, complex128>;
TYPED_TEST_SUITE(Radix2Test, ElementTypes);

// A NaN in entry 0 reaches exactly the outputs that a product by entry 0
// feeds: the even ones where every stage multiplies, the multiples of 16
// where only the spans from 16 on do.
TYPED_TEST(Radix2Test, NaNInTwiddleZeroMarksTheProductsByIt) {
  using T = TypeParam;
  const struct {
    std::size_t member;
    std::size_t nanEvery;
  } cases[] = {{4, 2}, {5, 16}, {6, 2}};
  for (const auto& c : cases) {
    const ct::CodeletCase<T> member = memberCase<T>(c.member);
    std::vector<T> tw = math::ComputeTwiddleFactors<T>(member.n);
    tw[0].re = std::numeric_limits<ct::RealOf<T>>::quiet_NaN();
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, member.n, 4);
    for (bool inverse : {false, true}) {
      std::vector<T> dst(x.size()), scratch(x.size());
      ASSERT_TRUE((inverse ? member.inverse : member.forward)(dst, x, tw, scratch));
      for (std::size_t k = 0; k < dst.size(); ++k) {
        const bool nan = std::isnan(dst[k].re) && std::isnan(dst[k].im);
        const bool finite = std::isfinite(dst[k].re) && std::isfinite(dst[k].im);
        EXPECT_TRUE(k % c.nanEvery == 0 ? nan : finite) << member.name << (inverse ? " inverse" : " forward")
                                                        << " output " << k;
      }
    }
  }
}

// The members with a package table read the input order from it on every
// call: another permutation there is followed as it stands.
TYPED_TEST(Radix2Test, InputOrderComesFromThePermutationTable) {
  using T = TypeParam;
  const struct {
    std::size_t member;
    std::span<const std::int64_t>* table;
  } cases[] = {{2, &bitrev32Radix2},
               {3, &bitrev64Radix2},
               {4, &bitrev128Radix2},
               {5, &bitrevSize256Radix2},
               {6, &bitrevSize512Radix2}};
  for (const auto& c : cases) {
    const Member& m = kMembers[c.member];
    const ct::CodeletCase<T> member = memberCase<T>(c.member);
    std::vector<std::int64_t> order(static_cast<std::size_t>(m.n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937_64(9));
    const std::vector<T> tw = math::ComputeTwiddleFactors<T>(m.n);
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, m.n, 6);
    const std::span<const std::int64_t> saved = *c.table;
    *c.table = order;
    for (bool inverse : {false, true}) {
      std::vector<T> dst(x.size()), scratch(x.size());
      const bool ok = (inverse ? member.inverse : member.forward)(dst, x, tw, scratch);
      EXPECT_TRUE(ok) << m.name;
      const std::vector<T> want = evaluate<T>(x, tw, order, {m.twiddle0, m.scaleInLastStage}, inverse);
      ct::ExpectSameBits<T>(dst, want, std::string(m.name) + (inverse ? " inverse" : " forward"));
    }
    *c.table = saved;
  }
}

// An empty table can only be met before the package start-up: a programming
// fault, raised after the size check and before anything is written.
TYPED_TEST(Radix2Test, MissingPermutationTableIsAFault) {
  using T = TypeParam;
  const ct::CodeletCase<T> member = memberCase<T>(3);
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(64);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 64);
  std::vector<T> dst(64, T{7, 7}), shortDst(63), scratch(64);
  const std::span<const std::int64_t> saved = bitrev64Radix2;
  bitrev64Radix2 = {};
  EXPECT_FALSE(member.forward(shortDst, x, tw, scratch));
  EXPECT_THROW(member.forward(dst, x, tw, scratch), std::logic_error);
  bitrev64Radix2 = saved;
  EXPECT_EQ(dst[0], (T{7, 7}));
}

// Size 16 passes its stages between scratch and dst: afterwards scratch holds
// the values after the span-4 stage, in both directions and whether or not
// the call is in place.
TYPED_TEST(Radix2Test, Size16LeavesTheThirdStageInScratch) {
  using T = TypeParam;
  const ct::CodeletCase<T> member = memberCase<T>(1);
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(16);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 16, 8);
  const std::vector<std::int64_t> order = math::ComputePermutationIndices(16, 2);
  for (bool inverse : {false, true}) {
    const std::vector<T> want = evaluate<T>(x, tw, order, {}, inverse, 4);
    for (bool inPlace : {false, true}) {
      std::vector<T> buf = x, dst(16), scratch(16);
      std::span<T> out = inPlace ? std::span<T>(buf) : std::span<T>(dst);
      ASSERT_TRUE((inverse ? member.inverse : member.forward)(out, buf, tw, scratch));
      ct::ExpectSameBits<T>(scratch, want, std::string(inverse ? "inverse" : "forward") + (inPlace ? " in place" : ""));
    }
  }
}

}  // namespace
}  // namespace fft::kernels
