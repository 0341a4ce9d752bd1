// The recursive split-radix transform of any power-of-two size, decimation in
// time, reading the input in natural order through strides: no permutation
// table, no allocation. Codelets of the contract that take their size from
// src (n = 0 succeeds and writes nothing). twiddle is read at multiples of
// len(twiddle)/n, so a standard table of any multiple of n serves; the inverse
// conjugates what it reads and scales by 1/n.
#pragma once

#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

bool ForwardSplitRadixComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool InverseSplitRadixComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool ForwardSplitRadixComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);
bool InverseSplitRadixComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);

}  // namespace fft::kernels
