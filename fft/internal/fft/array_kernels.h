// The engine's array kernels: in-place element-wise complex multiplication,
// in-place scaling by a real factor, and the stage that runs radix 3, 5, 7
// and 11 on AVX2 with its scalar tail. Each kernel offers the work to its
// SIMD dispatch first, which asks for the processor's features at every call,
// and runs the portable loop when the dispatch declines. A declining dispatch
// has written nothing.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::fft {

using fftypes::complex128;
using fftypes::complex64;

// dst[i] ← dst[i]·src[i] for every i below the length of dst, each product
// written out and rounded in the element's precision. src holding fewer
// values than dst is a range fault.
void ComplexMulArrayInPlaceComplex64(std::span<complex64> dst, std::span<const complex64> src);
void ComplexMulArrayInPlaceComplex128(std::span<complex128> dst, std::span<const complex128> src);
bool complexMulArrayInPlaceComplex64SIMD(std::span<complex64> dst, std::span<const complex64> src);
bool complexMulArrayInPlaceComplex128SIMD(std::span<complex128> dst, std::span<const complex128> src);

// Every value of dst times scale; a scale of exactly 1 leaves dst untouched,
// NaNs included. The double-precision loop multiplies by the complex number
// (scale, 0) in full, so an infinite or NaN part makes the other part NaN.
void ScaleComplex64InPlace(std::span<complex64> dst, float scale);
void ScaleComplex128InPlace(std::span<complex128> dst, double scale);
bool scaleComplex64SIMD(std::span<complex64> dst, float scale);
bool scaleComplex128SIMD(std::span<complex128> dst, double scale);

// The AVX2 stage that the table-driven stage offers its work to: true when
// it has done the whole stage (input and table unchanged), false when it
// declines with nothing written.
bool mixedRadixStageAsm64(std::span<complex64> dst, std::span<const complex64> input,
                          std::span<const complex64> table, std::int64_t n, std::int64_t span,
                          std::int64_t radix, bool inverse);
bool mixedRadixStageAsm128(std::span<complex128> dst, std::span<const complex128> input,
                           std::span<const complex128> table, std::int64_t n, std::int64_t span,
                           std::int64_t radix, bool inverse);

// The columns k = from … span − 1 of that stage: a_j = input[k + j·span]
// times table[k + j·span] for j ≥ 1, the butterfly (the table carries the
// conjugation), dst[k + j·span] ← y_j. Radix 3, 5, 7 and 11; any other radix
// does nothing.
void mixedRadixStageTail64(std::span<complex64> dst, std::span<const complex64> input,
                           std::span<const complex64> table, std::int64_t span, std::int64_t radix,
                           bool inverse, std::int64_t from);
void mixedRadixStageTail128(std::span<complex128> dst, std::span<const complex128> input,
                            std::span<const complex128> table, std::int64_t span, std::int64_t radix,
                            bool inverse, std::int64_t from);

}  // namespace fft::fft
