/*
 * Connects the span-based codelet contract to the AVX-512 radix-8 kernels of amd64. Each exported
 * function computes the pass limit for its precision from the size of src and hands the kernel,
 * that limit and the direction to run. run turns a zero limit into a refusal, fetches the group
 * starts for n, derives the scale and passes every span as a pointer and its length.
 */
#include "fft/internal/kernels/radix8_avx512_amd64.h"

#include "fft/internal/asm/amd64/avx512.h"

namespace fft::kernels {
namespace {

using fftypes::complex128;
using fftypes::complex64;

// The kernel trusts the limit and the group starts; only this package's
// lists reach it.
template <class T, class Kernel>
bool run(Kernel kernel, std::int64_t limit, bool inverse, std::span<T> dst, std::span<const T> src,
         std::span<const T> twiddle, std::span<T> scratch) {
  // A zero limit is how radix8AVX512Limit64/128 report a refused size, so this returns before
  // anything is read or written.
  if (limit == 0) return false;
  const std::int64_t n = std::ssize(src);
  const std::span<const std::int32_t> groups = radix8GroupIndices(n);
  using Real = decltype(T{}.re);
  // The scale uses the element's own real type: 1/n for the inverse (1/4096 for n = 4096),
  // otherwise 1.
  const Real scale = inverse ? Real(1) / static_cast<Real>(n) : Real(1);
  return kernel(dst.data(), std::ssize(dst), src.data(), n, twiddle.data(), std::ssize(twiddle), scratch.data(),
                std::ssize(scratch), groups.data(), std::ssize(groups), limit, inverse, scale);
}

}  // namespace

bool forwardRadix8AVX512Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  // complex64 uses the 64-point minimum, so n = 32 is refused here but accepted by the complex128
  // front-ends.
  return run(amd64::radix8AVX512Complex64, radix8AVX512Limit64(std::ssize(src)), false, dst, src, twiddle, scratch);
}

bool inverseRadix8AVX512Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return run(amd64::radix8AVX512Complex64, radix8AVX512Limit64(std::ssize(src)), true, dst, src, twiddle, scratch);
}

bool forwardRadix8AVX512Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                   std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return run(amd64::radix8AVX512Complex128, radix8AVX512Limit128(std::ssize(src)), false, dst, src, twiddle,
             scratch);
}

bool inverseRadix8AVX512Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                   std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return run(amd64::radix8AVX512Complex128, radix8AVX512Limit128(std::ssize(src)), true, dst, src, twiddle,
             scratch);
}

}  // namespace fft::kernels
