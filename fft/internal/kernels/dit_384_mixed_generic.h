// The portable 384-point codelets, 3 × 128, for processors without AVX2 and
// FMA: three 128-point transforms of the inputs x[3m + r] (r = 0, 1, 2) by
// the portable radix-2 codelets, then one radix-3 pass, X[k + 128·q] from the
// three results at k times W_384^(r·k). The twiddle argument is the standard
// table of 384 entries, for both directions; the inverse scales by 1/128
// inside the sub-transforms and by 1/3 at the end. Refused (false, nothing
// touched) when a view is shorter than 384; a longer src is read up to 384.
// All of src is read before dst is written; scratch overlaps neither.
#pragma once

#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

bool forwardDIT384MixedGenericComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                        std::span<const fftypes::complex64> twiddle,
                                        std::span<fftypes::complex64> scratch);
bool inverseDIT384MixedGenericComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                        std::span<const fftypes::complex64> twiddle,
                                        std::span<fftypes::complex64> scratch);
bool forwardDIT384MixedGenericComplex128(std::span<fftypes::complex128> dst,
                                         std::span<const fftypes::complex128> src,
                                         std::span<const fftypes::complex128> twiddle,
                                         std::span<fftypes::complex128> scratch);
bool inverseDIT384MixedGenericComplex128(std::span<fftypes::complex128> dst,
                                         std::span<const fftypes::complex128> src,
                                         std::span<const fftypes::complex128> twiddle,
                                         std::span<fftypes::complex128> scratch);

}  // namespace fft::kernels
