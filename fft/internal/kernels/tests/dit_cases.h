// The harness cases of the portable radix-4 and radix-8 family, one list per
// scheme and both element types from one list, shared by the family's tests
// and the small-stack test.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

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

// "Complex64" or "Complex128", for suite names.
template <class T>
std::string elementSuffix() {
  return std::is_same_v<T, complex64> ? "Complex64" : "Complex128";
}

// A radix-4 member: reads twiddle entries below 3n/4 − 2, works in private
// storage and keeps scratch unless in place, and then leaves the unscaled
// result there.
template <class T>
Case<T> radix4Case(std::string name, std::int64_t n, Pair<T> pair) {
  return {.name = std::move(name),
          .forward = pair.forward,
          .inverse = pair.inverse,
          .n = n,
          .scratchOutOfPlace = ct::ScratchAfter::Untouched,
          .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
          .longerAliasedDst = ct::LongerAliasedDst::InPlace,
          .toleratesOverlap = true,
          .unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * n / 4 - 2),
          .exact = ct::kExactImpulse | ct::kExactConstant};
}

// The radix-4 members, 4 to 65536 points, with each member's own rules.
template <class T>
std::vector<Case<T>> radix4Cases() {
  std::vector<Case<T>> cases = {
      radix4Case<T>("DIT4", 4,
                    pick<T>(forwardDIT4Radix4Complex64, inverseDIT4Radix4Complex64, forwardDIT4Radix4Complex128,
                            inverseDIT4Radix4Complex128)),
      radix4Case<T>("DIT16", 16,
                    pick<T>(forwardDIT16Radix4Complex64, inverseDIT16Radix4Complex64, forwardDIT16Radix4Complex128,
                            inverseDIT16Radix4Complex128)),
      radix4Case<T>("DIT64", 64,
                    pick<T>(forwardDIT64Radix4Complex64, inverseDIT64Radix4Complex64, forwardDIT64Radix4Complex128,
                            inverseDIT64Radix4Complex128)),
      radix4Case<T>("DIT256", 256,
                    pick<T>(forwardDIT256Radix4Complex64, inverseDIT256Radix4Complex64, forwardDIT256Radix4Complex128,
                            inverseDIT256Radix4Complex128)),
      radix4Case<T>("DIT1024", 1024,
                    pick<T>(forwardDIT1024Radix4Complex64, inverseDIT1024Radix4Complex64,
                            forwardDIT1024Radix4Complex128, inverseDIT1024Radix4Complex128)),
      radix4Case<T>("DIT4096", 4096,
                    pick<T>(forwardDIT4096Radix4Complex64, inverseDIT4096Radix4Complex64,
                            forwardDIT4096Radix4Complex128, inverseDIT4096Radix4Complex128)),
      radix4Case<T>("DIT16384", 16384,
                    pick<T>(forwardDIT16384Radix4Complex64, inverseDIT16384Radix4Complex64,
                            forwardDIT16384Radix4Complex128, inverseDIT16384Radix4Complex128)),
      radix4Case<T>("DIT65536", 65536,
                    pick<T>(forwardDIT65536Radix4Complex64, inverseDIT65536Radix4Complex64,
                            forwardDIT65536Radix4Complex128, inverseDIT65536Radix4Complex128)),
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
        // Alternates between scratch and dst; src is read in full first, so
        // no in-place test is needed.
        c.scratchOutOfPlace = ct::ScratchAfter::Clobbered;
        c.scratchInPlace = ct::ScratchAfter::Clobbered;
        c.longerAliasedDst = ct::LongerAliasedDst::OutOfPlace;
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
// 3n/4 − 5 read; 128 and 32768 work in scratch and dst.
template <class T>
std::vector<Case<T>> radix4Then2Cases() {
  const auto member = [](std::string name, std::int64_t n, Pair<T> pair) {
    Case<T> c{.name = std::move(name),
              .forward = pair.forward,
              .inverse = pair.inverse,
              .n = n,
              .scratchOutOfPlace = ct::ScratchAfter::Untouched,
              .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
              .longerAliasedDst = ct::LongerAliasedDst::InPlace,
              .unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * n / 4 - 5),
              .exact = ct::kExactImpulse | ct::kExactConstant};
    if (n == 128 || n == 32768) {
      // No in-place test: the first pass has read all of src before dst is
      // written.
      c.scratchOutOfPlace = ct::ScratchAfter::Clobbered;
      c.scratchInPlace = ct::ScratchAfter::Clobbered;
      c.longerAliasedDst = ct::LongerAliasedDst::OutOfPlace;
    }
    if (n == 8192) c.unreadTwiddle = ct::TwiddlesReadOnly(0, 6144);
    c.randomInputsOnly = n == 32768;  // the exact cases cover the structured signals
    return c;
  };
  return {
      member("DIT32", 32,
             pick<T>(forwardDIT32Radix4Then2Complex64, inverseDIT32Radix4Then2Complex64,
                     forwardDIT32Radix4Then2Complex128, inverseDIT32Radix4Then2Complex128)),
      member("DIT128", 128,
             pick<T>(forwardDIT128Radix4Then2Complex64, inverseDIT128Radix4Then2Complex64,
                     forwardDIT128Radix4Then2Complex128, inverseDIT128Radix4Then2Complex128)),
      member("DIT512", 512,
             pick<T>(forwardDIT512Radix4Then2Complex64, inverseDIT512Radix4Then2Complex64,
                     forwardDIT512Radix4Then2Complex128, inverseDIT512Radix4Then2Complex128)),
      member("DIT2048", 2048,
             pick<T>(forwardDIT2048Radix4Then2Complex64, inverseDIT2048Radix4Then2Complex64,
                     forwardDIT2048Radix4Then2Complex128, inverseDIT2048Radix4Then2Complex128)),
      member("DIT8192", 8192,
             pick<T>(forwardDIT8192Radix4Then2Complex64, inverseDIT8192Radix4Then2Complex64,
                     forwardDIT8192Radix4Then2Complex128, inverseDIT8192Radix4Then2Complex128)),
      member("DIT32768", 32768,
             pick<T>(forwardDIT32768Radix4Then2Complex64, inverseDIT32768Radix4Then2Complex64,
                     forwardDIT32768Radix4Then2Complex128, inverseDIT32768Radix4Then2Complex128)),
  };
}

// The two 8-point schemes: only twiddle[1 … 3] read.
template <class T>
Case<T> eightPointCase(std::string name, Pair<T> pair) {
  return {.name = std::move(name),
          .forward = pair.forward,
          .inverse = pair.inverse,
          .n = 8,
          .scratchOutOfPlace = ct::ScratchAfter::Untouched,
          .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
          .longerAliasedDst = ct::LongerAliasedDst::InPlace,
          .unreadTwiddle = ct::TwiddlesReadOnly(1, 4),
          .exact = ct::kExactAll};
}

template <class T>
std::vector<Case<T>> eightPointCases() {
  return {eightPointCase<T>("MixedRadix4", pick<T>(forwardDIT8Radix4Complex64, inverseDIT8Radix4Complex64,
                                                   forwardDIT8Radix4Complex128, inverseDIT8Radix4Complex128)),
          eightPointCase<T>("Radix8", pick<T>(forwardDIT8Radix8Complex64, inverseDIT8Radix8Complex64,
                                              forwardDIT8Radix8Complex128, inverseDIT8Radix8Complex128))};
}

// The 16-point codelet: reads neither twiddle nor scratch.
template <class T>
std::vector<Case<T>> radix16Cases() {
  const Pair<T> pair = pick<T>(forwardDIT16Radix16Complex64, inverseDIT16Radix16Complex64,
                               forwardDIT16Radix16Complex128, inverseDIT16Radix16Complex128);
  return {{.name = "DIT16",
           .forward = pair.forward,
           .inverse = pair.inverse,
           .n = 16,
           .scratchOutOfPlace = ct::ScratchAfter::Untouched,
           .scratchInPlace = ct::ScratchAfter::Untouched,
           .longerAliasedDst = ct::LongerAliasedDst::OutOfPlace,
           .unreadTwiddle = ct::TwiddlesReadOnly(0, 0),
           .exact = ct::kExactImpulse}};
}

// The decomposed codelets: scratch always holds intermediate values; no
// in-place test, since src is read only by the first stage and dst written
// only by the second.
template <class T>
std::vector<Case<T>> decomposedCases() {
  const auto member = [](std::string name, std::int64_t n, Pair<T> pair, std::int64_t twiddlesRead) {
    return Case<T>{.name = std::move(name),
                   .forward = pair.forward,
                   .inverse = pair.inverse,
                   .n = n,
                   .scratchOutOfPlace = ct::ScratchAfter::Clobbered,
                   .scratchInPlace = ct::ScratchAfter::Clobbered,
                   .longerAliasedDst = ct::LongerAliasedDst::OutOfPlace,
                   .unreadTwiddle = ct::TwiddlesReadOnly(0, twiddlesRead),
                   .exact = ct::kExactImpulse};
  };
  return {member("DIT512Mixed16x32", 512,
                 pick<T>(forwardDIT512Mixed16x32Complex64, inverseDIT512Mixed16x32Complex64,
                         forwardDIT512Mixed16x32Complex128, inverseDIT512Mixed16x32Complex128),
                 466),
          member("DIT1024Mixed32x32", 1024,
                 pick<T>(forwardDIT1024Mixed32x32Complex64, inverseDIT1024Mixed32x32Complex64,
                         forwardDIT1024Mixed32x32Complex128, inverseDIT1024Mixed32x32Complex128),
                 962)};
}

// The direct 32-point and the radix-8 512-point codelets: the work in scratch
// only in place (first elements compared), scaled after the copy.
template <class T>
std::vector<Case<T>> radix32Radix8Cases() {
  const auto member = [](std::string name, std::int64_t n, Pair<T> pair, std::int64_t twiddlesRead) {
    return Case<T>{.name = std::move(name),
                   .forward = pair.forward,
                   .inverse = pair.inverse,
                   .n = n,
                   .scratchOutOfPlace = ct::ScratchAfter::Untouched,
                   .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
                   .longerAliasedDst = ct::LongerAliasedDst::InPlace,
                   .unreadTwiddle = ct::TwiddlesReadOnly(0, twiddlesRead),
                   .exact = ct::kExactImpulse};
  };
  return {member("DIT32Radix32", 32,
                 pick<T>(forwardDIT32Radix32Complex64, inverseDIT32Radix32Complex64, forwardDIT32Radix32Complex128,
                         inverseDIT32Radix32Complex128),
                 32),
          member("DIT512Radix8", 512,
                 pick<T>(forwardDIT512Radix8Complex64, inverseDIT512Radix8Complex64, forwardDIT512Radix8Complex128,
                         inverseDIT512Radix8Complex128),
                 442)};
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
