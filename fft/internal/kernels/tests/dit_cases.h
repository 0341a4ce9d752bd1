// The harness cases of the portable radix-4 and radix-8 family, one list per
// scheme and both element types from one list, shared by the family's tests
// and the small-stack test.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels::ditcases {

namespace ct = codelettest;

template <class T>
using Case = ct::CodeletCase<T>;

template <class T>
struct Pair {
  fftypes::CodeletFunc<T> forward;
  fftypes::CodeletFunc<T> inverse;
};

// The forward and inverse codelet of T.
template <class T>
Pair<T> pick(fftypes::CodeletFunc64 forward64, fftypes::CodeletFunc64 inverse64, fftypes::CodeletFunc128 forward128,
             fftypes::CodeletFunc128 inverse128) {
  if constexpr (std::is_same_v<T, complex64>) {
    return {forward64, inverse64};
  } else {
    return {forward128, inverse128};
  }
}

// Typed tests of the family: both element types, tables built.
template <class T>
class InitialisedTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(); }
};
using ElementTypes = ::testing::Types<complex64, complex128>;

// "Complex64" or "Complex128", for suite names.
template <class T>
std::string elementSuffix() {
  return std::is_same_v<T, complex64> ? "Complex64" : "Complex128";
}

// Where a member works, as the harness checks it.
struct WorkRule {
  ct::ScratchAfter scratchOutOfPlace;
  ct::ScratchAfter scratchInPlace;
  ct::LongerAliasedDst longerAliasedDst;
};

// Works in dst, or in scratch when dst starts at src (first elements
// compared), and scales dst after the copy.
constexpr WorkRule kScratchInPlace{ct::ScratchAfter::Untouched, ct::ScratchAfter::HoldsUnscaledResult,
                                   ct::LongerAliasedDst::InPlace};
// Works in scratch on every call, with no in-place test: src is read in full
// before dst is written.
constexpr WorkRule kScratchAlways{ct::ScratchAfter::Clobbered, ct::ScratchAfter::Clobbered,
                                  ct::LongerAliasedDst::OutOfPlace};

template <class T>
void setWorkRule(Case<T>& c, WorkRule rule) {
  c.scratchOutOfPlace = rule.scratchOutOfPlace;
  c.scratchInPlace = rule.scratchInPlace;
  c.longerAliasedDst = rule.longerAliasedDst;
}

// A member that reads the twiddle entries below twiddlesRead only.
template <class T>
Case<T> member(std::string name, std::int64_t n, Pair<T> pair, WorkRule rule, std::int64_t twiddlesRead,
               unsigned exact) {
  Case<T> c{.name = std::move(name),
            .forward = pair.forward,
            .inverse = pair.inverse,
            .n = n,
            .unreadTwiddle = ct::TwiddlesReadOnly(0, twiddlesRead),
            .exact = exact};
  setWorkRule(c, rule);
  return c;
}

// The radix-4 members, 4 to 65536 points: twiddle entries below 3n/4 − 2
// read, src read in full by the first pass (any overlap with dst works),
// with each member's own rules.
template <class T>
std::vector<Case<T>> radix4Cases() {
  const auto radix4 = [](std::string name, std::int64_t n, Pair<T> pair) {
    Case<T> c =
        member<T>(std::move(name), n, pair, kScratchInPlace, 3 * n / 4 - 2, ct::kExactImpulse | ct::kExactConstant);
    c.toleratesOverlap = true;
    return c;
  };
  std::vector<Case<T>> cases = {
      radix4("DIT4", 4,
             pick<T>(forwardDIT4Radix4Complex64, inverseDIT4Radix4Complex64, forwardDIT4Radix4Complex128,
                     inverseDIT4Radix4Complex128)),
      radix4("DIT16", 16,
             pick<T>(forwardDIT16Radix4Complex64, inverseDIT16Radix4Complex64, forwardDIT16Radix4Complex128,
                     inverseDIT16Radix4Complex128)),
      radix4("DIT64", 64,
             pick<T>(forwardDIT64Radix4Complex64, inverseDIT64Radix4Complex64, forwardDIT64Radix4Complex128,
                     inverseDIT64Radix4Complex128)),
      radix4("DIT256", 256,
             pick<T>(forwardDIT256Radix4Complex64, inverseDIT256Radix4Complex64, forwardDIT256Radix4Complex128,
                     inverseDIT256Radix4Complex128)),
      radix4("DIT1024", 1024,
             pick<T>(forwardDIT1024Radix4Complex64, inverseDIT1024Radix4Complex64, forwardDIT1024Radix4Complex128,
                     inverseDIT1024Radix4Complex128)),
      radix4("DIT4096", 4096,
             pick<T>(forwardDIT4096Radix4Complex64, inverseDIT4096Radix4Complex64, forwardDIT4096Radix4Complex128,
                     inverseDIT4096Radix4Complex128)),
      radix4("DIT16384", 16384,
             pick<T>(forwardDIT16384Radix4Complex64, inverseDIT16384Radix4Complex64, forwardDIT16384Radix4Complex128,
                     inverseDIT16384Radix4Complex128)),
      radix4("DIT65536", 65536,
             pick<T>(forwardDIT65536Radix4Complex64, inverseDIT65536Radix4Complex64, forwardDIT65536Radix4Complex128,
                     inverseDIT65536Radix4Complex128)),
  };
  for (Case<T>& c : cases) {
    switch (c.n) {
      case 4:
        // Scaled before the store, and no twiddle read at all.
        c.scratchInPlace = ct::ScratchAfter::HoldsResult;
        c.unreadTwiddle = ct::TwiddlesReadOnly(0, 0);
        break;
      case 64:
        c.toleratesOverlap = false;  // not promised by this member
        c.unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * c.n / 4);
        break;
      case 16384:
        c.scratchInPlace = ct::ScratchAfter::HoldsResult;  // scaled inside the last pass
        if constexpr (std::is_same_v<T, complex128>) {
          // dst and scratch are its working arrays.
          c.scratchOutOfPlace = ct::ScratchAfter::Clobbered;
          c.toleratesOverlap = false;
        }
        break;
      case 65536:
        // Alternates between scratch and dst.
        setWorkRule(c, kScratchAlways);
        c.toleratesOverlap = false;
        c.unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * c.n / 4);
        c.randomInputsOnly = true;  // the exact cases cover the structured signals
        break;
      default:
        break;
    }
  }
  return cases;
}

// The radix-4-then-2 members, 32 to 32768 points: twiddle entries below
// 3n/4 − 5 read; 128 and 32768 alternate between scratch and dst.
template <class T>
std::vector<Case<T>> radix4Then2Cases() {
  const auto radix4Then2 = [](std::string name, std::int64_t n, Pair<T> pair) {
    Case<T> c = member<T>(std::move(name), n, pair, n == 128 || n == 32768 ? kScratchAlways : kScratchInPlace,
                          n == 8192 ? 6144 : 3 * n / 4 - 5, ct::kExactImpulse | ct::kExactConstant);
    c.randomInputsOnly = n == 32768;  // the exact cases cover the structured signals
    return c;
  };
  return {
      radix4Then2("DIT32", 32,
                  pick<T>(forwardDIT32Radix4Then2Complex64, inverseDIT32Radix4Then2Complex64,
                          forwardDIT32Radix4Then2Complex128, inverseDIT32Radix4Then2Complex128)),
      radix4Then2("DIT128", 128,
                  pick<T>(forwardDIT128Radix4Then2Complex64, inverseDIT128Radix4Then2Complex64,
                          forwardDIT128Radix4Then2Complex128, inverseDIT128Radix4Then2Complex128)),
      radix4Then2("DIT512", 512,
                  pick<T>(forwardDIT512Radix4Then2Complex64, inverseDIT512Radix4Then2Complex64,
                          forwardDIT512Radix4Then2Complex128, inverseDIT512Radix4Then2Complex128)),
      radix4Then2("DIT2048", 2048,
                  pick<T>(forwardDIT2048Radix4Then2Complex64, inverseDIT2048Radix4Then2Complex64,
                          forwardDIT2048Radix4Then2Complex128, inverseDIT2048Radix4Then2Complex128)),
      radix4Then2("DIT8192", 8192,
                  pick<T>(forwardDIT8192Radix4Then2Complex64, inverseDIT8192Radix4Then2Complex64,
                          forwardDIT8192Radix4Then2Complex128, inverseDIT8192Radix4Then2Complex128)),
      radix4Then2("DIT32768", 32768,
                  pick<T>(forwardDIT32768Radix4Then2Complex64, inverseDIT32768Radix4Then2Complex64,
                          forwardDIT32768Radix4Then2Complex128, inverseDIT32768Radix4Then2Complex128)),
  };
}

// The two 8-point schemes: only twiddle[1 … 3] read.
template <class T>
std::vector<Case<T>> eightPointCases() {
  std::vector<Case<T>> cases = {
      member<T>("MixedRadix4", 8,
                pick<T>(forwardDIT8Radix4Complex64, inverseDIT8Radix4Complex64, forwardDIT8Radix4Complex128,
                        inverseDIT8Radix4Complex128),
                kScratchInPlace, 4, ct::kExactAll),
      member<T>("Radix8", 8,
                pick<T>(forwardDIT8Radix8Complex64, inverseDIT8Radix8Complex64, forwardDIT8Radix8Complex128,
                        inverseDIT8Radix8Complex128),
                kScratchInPlace, 4, ct::kExactAll),
  };
  for (Case<T>& c : cases) c.unreadTwiddle = ct::TwiddlesReadOnly(1, 4);
  return cases;
}

// The 16-point codelet: reads neither twiddle nor scratch and has read all of
// src before it writes dst.
template <class T>
std::vector<Case<T>> radix16Cases() {
  constexpr WorkRule kNoScratch{ct::ScratchAfter::Untouched, ct::ScratchAfter::Untouched,
                                ct::LongerAliasedDst::OutOfPlace};
  return {member<T>("DIT16", 16,
                    pick<T>(forwardDIT16Radix16Complex64, inverseDIT16Radix16Complex64, forwardDIT16Radix16Complex128,
                            inverseDIT16Radix16Complex128),
                    kNoScratch, 0, ct::kExactImpulse)};
}

// The decomposed codelets: scratch holds the values between the stages; src
// is read only by the first stage and dst written only by the second.
template <class T>
std::vector<Case<T>> decomposedCases() {
  return {member<T>("DIT512Mixed16x32", 512,
                    pick<T>(forwardDIT512Mixed16x32Complex64, inverseDIT512Mixed16x32Complex64,
                            forwardDIT512Mixed16x32Complex128, inverseDIT512Mixed16x32Complex128),
                    kScratchAlways, 466, ct::kExactImpulse),
          member<T>("DIT1024Mixed32x32", 1024,
                    pick<T>(forwardDIT1024Mixed32x32Complex64, inverseDIT1024Mixed32x32Complex64,
                            forwardDIT1024Mixed32x32Complex128, inverseDIT1024Mixed32x32Complex128),
                    kScratchAlways, 962, ct::kExactImpulse)};
}

// The direct 32-point and the radix-8 512-point codelets.
template <class T>
std::vector<Case<T>> radix32Radix8Cases() {
  return {member<T>("DIT32Radix32", 32,
                    pick<T>(forwardDIT32Radix32Complex64, inverseDIT32Radix32Complex64, forwardDIT32Radix32Complex128,
                            inverseDIT32Radix32Complex128),
                    kScratchInPlace, 32, ct::kExactImpulse),
          member<T>("DIT512Radix8", 512,
                    pick<T>(forwardDIT512Radix8Complex64, inverseDIT512Radix8Complex64, forwardDIT512Radix8Complex128,
                            inverseDIT512Radix8Complex128),
                    kScratchInPlace, 442, ct::kExactImpulse)};
}

// Every codelet of the family.
template <class T>
std::vector<Case<T>> allCases() {
  std::vector<Case<T>> all;
  for (auto list : {radix4Cases<T>, radix4Then2Cases<T>, eightPointCases<T>, radix16Cases<T>, decomposedCases<T>,
                    radix32Radix8Cases<T>}) {
    for (Case<T>& c : list()) all.push_back(std::move(c));
  }
  return all;
}

// A member whose permutation table is cut short or holds an index of n:
// both directions fault (a programming fault, not a refusal) before dst is
// written. The table is restored afterwards.
template <class T>
void expectFaultOnUnbuiltTable(const Case<T>& c, std::span<const std::int64_t>& table) {
  SCOPED_TRACE(c.name);
  const std::size_t n = static_cast<std::size_t>(c.n);
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(c.n);
  const std::vector<T> src(n, T{1, 2});
  const std::vector<T> untouched(n, T{7, 7});
  const std::span<const std::int64_t> built = table;
  std::vector<std::int64_t> outOfRange(built.begin(), built.begin() + c.n);
  outOfRange[n - 1] = c.n;
  const std::span<const std::int64_t> broken[] = {built.first(n - 1), outOfRange};
  for (const std::span<const std::int64_t> wrong : broken) {
    table = wrong;
    std::vector<T> dst = untouched;
    std::vector<T> scratch(n);
    EXPECT_THROW(c.forward(dst, src, twiddle, scratch), std::logic_error);
    EXPECT_THROW(c.inverse(dst, src, twiddle, scratch), std::logic_error);
    EXPECT_TRUE(dst == untouched) << "dst written";
  }
  table = built;
}

// The member of a list with size n.
template <class T>
Case<T> ofSize(const std::vector<Case<T>>& cases, std::int64_t n) {
  for (const Case<T>& c : cases) {
    if (c.n == n) return c;
  }
  ADD_FAILURE() << "no member of size " << n;
  return {};
}

}  // namespace fft::kernels::ditcases
