// The variable-size AVX2 radix-8 codelets: front-ends that give the radix-8
// kernels of package amd64 the codelet form for every power of two from 32
// to 65536. Each takes n from src, refuses other sizes (false, nothing
// touched), passes the ladder's group starts of n, limit, the direction and
// the scale (1, or 1/n in the element's precision for the inverse), and
// returns the kernel's answer. The twiddle vector must be the one
// prepareTwiddleRadix8Complex64 (…Complex128) built for n and the same
// direction; its contents are not checked. Like the kernels, the front-ends
// execute AVX2 and FMA instructions (complex128: AVX and FMA) and test
// nothing: only a caller that knows the processor has them may call them.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/radix8_ladder.h"

namespace fft::kernels {

inline constexpr std::int64_t radix8AVX2MinSize = 32;

// The ladder shape of n for the AVX2 kernels: the ladder's own from 32 on.
constexpr Radix8Limit radix8AVX2Limit(std::int64_t n) {
  return n < radix8AVX2MinSize ? Radix8Limit{} : radix8Limit(n);
}

bool forwardRadix8AVX2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool inverseRadix8AVX2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool forwardRadix8AVX2Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);
bool inverseRadix8AVX2Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);

}  // namespace fft::kernels
