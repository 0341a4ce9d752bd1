// Leaf codelets for the SIMD layer's tests: registry entries over the
// portable fixed-size codelets, which run on every processor, counting their
// calls, and a pair that refuses every call.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>
#include <algorithm>

#include "fft/internal/fft/tests/engine_testing.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/prepared_twiddle.h"
#include "fft/internal/math/twiddle.h"

namespace fft::fft::enginetest {

// The portable codelets of n points, n = 4, 8 (radix 8) or 16.
template <class T, std::int64_t N>
struct portable;

#define FFT_ENGINETEST_PORTABLE(N, fwd64, inv64, fwd128, inv128) \
  template <>                                                     \
  struct portable<complex64, N> {                                 \
    static constexpr auto forward = kernels::fwd64;               \
    static constexpr auto inverse = kernels::inv64;               \
  };                                                              \
  template <>                                                     \
  struct portable<complex128, N> {                                \
    static constexpr auto forward = kernels::fwd128;              \
    static constexpr auto inverse = kernels::inv128;              \
  };
FFT_ENGINETEST_PORTABLE(4, forwardDIT4Radix4Complex64, inverseDIT4Radix4Complex64, forwardDIT4Radix4Complex128,
                        inverseDIT4Radix4Complex128)
FFT_ENGINETEST_PORTABLE(8, forwardDIT8Radix8Complex64, inverseDIT8Radix8Complex64, forwardDIT8Radix8Complex128,
                        inverseDIT8Radix8Complex128)
FFT_ENGINETEST_PORTABLE(16, forwardDIT16Radix4Complex64, inverseDIT16Radix4Complex64,
                        forwardDIT16Radix4Complex128, inverseDIT16Radix4Complex128)
#undef FFT_ENGINETEST_PORTABLE

// The portable pair of N points, counting the calls of each test.
template <class T, std::int64_t N>
struct countingLeaf {
  static inline std::atomic<int> calls{0};
  static bool forward(std::span<T> dst, std::span<const T> src, std::span<const T> tw, std::span<T> scratch) {
    ++calls;
    return portable<T, N>::forward(dst, src, tw, scratch);
  }
  static bool inverse(std::span<T> dst, std::span<const T> src, std::span<const T> tw, std::span<T> scratch) {
    ++calls;
    return portable<T, N>::inverse(dst, src, tw, scratch);
  }
  static registry::CodeletEntry<T> Entry(std::string signature = "leaf_" + std::to_string(N)) {
    registry::CodeletEntry<T> e;
    e.Size = N;
    e.Forward = forward;
    e.Inverse = inverse;
    e.SIMDLevel = fftypes::SIMDAVX2;
    e.Signature = std::move(signature);
    return e;
  }
};

// W_n for both directions, as a prepared table of n entries: the portable
// codelets conjugate it themselves.
inline std::int64_t plainTwiddleSize(std::int64_t n) { return n; }
template <class T>
void preparePlain(std::int64_t n, bool, std::span<T> dst) {
  const std::vector<T> w = math::ComputeTwiddleFactors<T>(n);
  std::copy(w.begin(), w.end(), dst.begin());
}

template <class T>
kernels::preparedTwiddleCache<T>& preparedCache() {
  if constexpr (std::is_same_v<T, complex64>) {
    return *kernels::preparedTwiddleCache64;
  } else {
    return *kernels::preparedTwiddleCache128;
  }
}

template <class T>
std::span<const T> preparedTable(const registry::CodeletEntry<T>& entry, std::int64_t n, bool inverse) {
  if constexpr (std::is_same_v<T, complex64>) {
    return kernels::GetPreparedTwiddle64(entry, n, inverse);
  } else {
    return kernels::GetPreparedTwiddle128(entry, n, inverse);
  }
}

template <class T>
bool refuse(std::span<T>, std::span<const T>, std::span<const T>, std::span<T>) {
  return false;
}

}  // namespace fft::fft::enginetest
