// The AVX-512 radix-8 ladder codelets: front-ends that check the size, pick
// the ladder shape, fetch the group starts of radix8GroupIndices and run the
// AVX-512 radix-8 kernel of the precision. Powers of two from 64 (complex64)
// or 32 (complex128) to 65536; every other size is refused (false, nothing
// touched). twiddle is the ladder's prepared table for n and the codelet's
// own direction (prepareTwiddleRadix8Complex64 / Complex128, n + 8 entries);
// the inverse includes the 1/n scaling. The rows of these codelets carry
// twiddleSizeRadix8 and the prepare function as their twiddle functions.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/radix8_ladder.h"

namespace fft::kernels {

inline constexpr std::int64_t radix8AVX512MinSize64 = 64;
inline constexpr std::int64_t radix8AVX512MinSize128 = 32;

// The limit of the radix-8 passes for n, 0 when the kernel of the precision
// refuses the size.
constexpr std::int64_t radix8AVX512Limit64(std::int64_t n) {
  return n < radix8AVX512MinSize64 ? 0 : radix8Limit(n).limit;
}
constexpr std::int64_t radix8AVX512Limit128(std::int64_t n) {
  return n < radix8AVX512MinSize128 ? 0 : radix8Limit(n).limit;
}

bool forwardRadix8AVX512Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                  std::span<const fftypes::complex64> twiddle,
                                  std::span<fftypes::complex64> scratch);
bool inverseRadix8AVX512Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                  std::span<const fftypes::complex64> twiddle,
                                  std::span<fftypes::complex64> scratch);
bool forwardRadix8AVX512Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                   std::span<const fftypes::complex128> twiddle,
                                   std::span<fftypes::complex128> scratch);
bool inverseRadix8AVX512Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                   std::span<const fftypes::complex128> twiddle,
                                   std::span<fftypes::complex128> scratch);

}  // namespace fft::kernels
