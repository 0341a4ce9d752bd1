// The 32768-point radix-4-then-2 codelets of the SSE families, SSE2 for
// complex128 and SSE3 for complex64: front-ends that give the kernels the
// package's input permutation bitrevSize32768Radix4Then2. Until Init has built
// that table the kernels refuse every call (false).
#pragma once

#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

bool forwardDIT32768Radix4Then2SSE2Complex128(std::span<fftypes::complex128> dst,
                                              std::span<const fftypes::complex128> src,
                                              std::span<const fftypes::complex128> twiddle,
                                              std::span<fftypes::complex128> scratch);
bool inverseDIT32768Radix4Then2SSE2Complex128(std::span<fftypes::complex128> dst,
                                              std::span<const fftypes::complex128> src,
                                              std::span<const fftypes::complex128> twiddle,
                                              std::span<fftypes::complex128> scratch);
bool forwardDIT32768Radix4Then2SSE3Complex64(std::span<fftypes::complex64> dst,
                                             std::span<const fftypes::complex64> src,
                                             std::span<const fftypes::complex64> twiddle,
                                             std::span<fftypes::complex64> scratch);
bool inverseDIT32768Radix4Then2SSE3Complex64(std::span<fftypes::complex64> dst,
                                             std::span<const fftypes::complex64> src,
                                             std::span<const fftypes::complex64> twiddle,
                                             std::span<fftypes::complex64> scratch);

}  // namespace fft::kernels
