// The 32768-point SSE2 radix-4-then-2 codelets of complex128: front-ends that
// give the SSE2 kernels the package's input permutation
// bitrevSize32768Radix4Then2. Until Init has built that table the kernels
// refuse every call (false).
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

}  // namespace fft::kernels
