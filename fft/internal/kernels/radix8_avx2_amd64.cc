/*
 * Adapts the span-based codelet contract to the pointer-and-length radix-8 kernels of amd64, for
 * complex64 and complex128. One template, runRadix8AVX2, takes n from src and refuses any size
 * that radix8AVX2Limit rejects before a kernel is reached. It then fetches the shared group starts
 * for n, picks the scale and calls the kernel of the element's precision. The four exported
 * functions only fix the element type and the direction.
 */
#include "fft/internal/kernels/radix8_avx2_amd64.h"

#include <type_traits>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels {
namespace {

using fftypes::complex128;
using fftypes::complex64;

template <class T>
bool runRadix8AVX2(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch,
                   bool inverse) {
  using R = math::RealOf<T>;
  const std::int64_t n = std::ssize(src);
  // Shape by n: 1024 has ten trailing zeros and 10 mod 3 = 1, so limit 512 and tail 2. 32 gives
  // limit 8 and tail 4. Below 32 the shape is not ok.
  const Radix8Limit shape = radix8AVX2Limit(n);
  if (!shape.ok) return false;
  const std::span<const std::int32_t> groups = radix8GroupIndices(n);
  // The scale is in the element's real type: 1/n for the inverse (1/1024 for n = 1024), else 1.
  const R scale = inverse ? R(1) / static_cast<R>(n) : R(1);
  const auto call = [&](auto kernel) {
    return kernel(dst.data(), std::ssize(dst), src.data(), n, twiddle.data(), std::ssize(twiddle), scratch.data(),
                  std::ssize(scratch), groups.data(), std::ssize(groups), shape.limit, inverse, scale);
  };
  // Resolved at compile time, so each instantiation names only the kernel of its own precision.
  if constexpr (std::is_same_v<T, complex64>) {
    return call(amd64::radix8Complex64);
  } else {
    return call(amd64::radix8Complex128);
  }
}

}  // namespace

bool forwardRadix8AVX2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix8AVX2<complex64>(dst, src, twiddle, scratch, false);
}

bool inverseRadix8AVX2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix8AVX2<complex64>(dst, src, twiddle, scratch, true);
}

bool forwardRadix8AVX2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return runRadix8AVX2<complex128>(dst, src, twiddle, scratch, false);
}

bool inverseRadix8AVX2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return runRadix8AVX2<complex128>(dst, src, twiddle, scratch, true);
}

}  // namespace fft::kernels
