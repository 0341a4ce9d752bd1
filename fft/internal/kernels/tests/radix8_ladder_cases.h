// The harness case of a radix-8 ladder codelet, portable or SIMD, shared by
// the ladder tests.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix8_ladder.h"

namespace fft::kernels {

// The ladder's table preparation for the element type.
template <class T>
constexpr registry::PrepareTwiddleFunc<T> radix8LadderPrepare() {
  if constexpr (std::is_same_v<T, fftypes::complex64>) {
    return prepareTwiddleRadix8Complex64;
  } else {
    return prepareTwiddleRadix8Complex128;
  }
}

// n points with the prepared table of each codelet's own direction.
template <class T>
codelettest::CodeletCase<T> radix8LadderCase(fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                                             std::int64_t n, fftypes::SIMDLevel level = fftypes::SIMDNone) {
  namespace ct = codelettest;
  return {
      .name = "N" + std::to_string(n),
      .forward = forward,
      .inverse = inverse,
      .n = n,
      .twiddles = ct::PreparedTwiddles<T>(twiddleSizeRadix8, radix8LadderPrepare<T>()),
      .scratchOutOfPlace = ct::ScratchAfter::Untouched,
      // In place the result is built in scratch (already scaled) and copied.
      .scratchInPlace = ct::ScratchAfter::HoldsResult,
      // Only the first elements are compared.
      .longerAliasedDst = ct::LongerAliasedDst::InPlace,
      .sizeFromSource = true,
      // The passes read the first n − 8 entries; none at all for n = 8.
      .unreadTwiddle = ct::TwiddlesReadOnly(0, n - 8),
      .exact = ct::kExactImpulse | ct::kExactConstant,
      .level = level,
  };
}

}  // namespace fft::kernels
