// The forward radix-2 Stockham autosort transform of any power-of-two size:
// each pass reads one buffer and writes the other in an order that leaves the
// result in natural order, so no permutation table is needed. Forward only,
// unscaled, not registered; the transform package binds the two references
// below at load.
#pragma once

#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

// Codelets of the contract taking their size from src: n = 0 succeeds and
// writes nothing, n = 1 copies; false for a dst, twiddle or scratch shorter
// than n or another size that is not a power of two. twiddle is the standard
// table of n entries; entries from n/2 on are not read.
bool forwardStockhamComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                              std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool forwardStockhamComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                               std::span<const fftypes::complex128> twiddle, std::span<fftypes::complex128> scratch);

// Hold the two transforms from before any code runs (constant-initialised).
extern fftypes::CodeletFunc<fftypes::complex64> ForwardStockhamComplex64;
extern fftypes::CodeletFunc<fftypes::complex128> ForwardStockhamComplex128;

}  // namespace fft::kernels
