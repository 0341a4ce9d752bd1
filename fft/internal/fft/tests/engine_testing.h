// Shared by the engine's tests: a top-level call of the engine as a caller
// makes it, and its check against the reference transform.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/fft/mixed_radix.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/twiddle.h"

namespace fft::fft::enginetest {

namespace ct = kernels::codelettest;

inline std::int64_t ProductOf(const std::vector<std::int64_t>& radices) {
  std::int64_t n = 1;
  for (std::int64_t r : radices) n *= r;
  return n;
}

template <class T>
RecursiveStepFunc<T> StepInForce() {
  if constexpr (std::is_same_v<T, complex64>) {
    return recursiveStep64;
  } else {
    return recursiveStep128;
  }
}

// The unscaled transform of src (N = its length) through the recursion step
// in force, with stride 1, step 1 and twiddle W_N unless another is given.
template <class T>
std::vector<T> RunEngine(std::span<const T> src, std::span<const std::int64_t> radices, bool inverse,
                         std::span<const T> twiddle = {}) {
  const auto n = static_cast<std::int64_t>(src.size());
  std::vector<T> own;
  if (twiddle.empty()) {
    own = math::ComputeTwiddleFactors<T>(n);
    twiddle = own;
  }
  std::vector<T> dst(src.size());
  std::vector<T> work(src.size());
  StepInForce<T>()(dst, src, work, n, 1, 1, radices, twiddle, inverse, nullptr);
  return dst;
}

inline std::string Describe(const std::vector<std::int64_t>& radices, bool inverse) {
  std::string s = inverse ? "inverse (" : "forward (";
  for (std::size_t i = 0; i < radices.size(); ++i) s += (i ? "," : "") + std::to_string(radices[i]);
  return s + ")";
}

}  // namespace fft::fft::enginetest
