// The element-wise kernels of the mixed-radix engine: in-place complex
// multiplication (AVX2 with FMA) and in-place scaling by a real factor (AVX2,
// SSE2). Not codelets; the engine's dispatch is their only caller and decides
// from the processor's features which may run. Every length is accepted.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

// dst[i] ← dst[i]·src[i] for i below len(dst): four values (two complex128)
// per step as p = (b.im·a.im, b.re·a.im) rounded, then fused b.re·a.re − p.re
// and b.im·a.re + p.im (a = dst[i], b = src[i]); the last len(dst) mod 4
// complex64 values with separately rounded products, an odd last complex128
// value fused like the others. src shorter than dst is a programming fault
// (std::out_of_range, as the engine's portable loop raises), raised before
// anything is read. AVX2 and FMA.
void ComplexMulArrayInPlaceComplex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> src);
void ComplexMulArrayInPlaceComplex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> src);

// Both parts of every value of dst multiplied by scale on their own, so an
// infinite or NaN part leaves the other part alone. AVX2: four values (two
// complex128) per step, then one at a time.
void ScaleComplex64AVX2Asm(std::span<complex64> dst, float scale);
void ScaleComplex128AVX2Asm(std::span<complex128> dst, double scale);
// SSE2: two complex64 values per step then one, or one complex128 per step.
void ScaleComplex64SSE2Asm(std::span<complex64> dst, float scale);
void ScaleComplex128SSE2Asm(std::span<complex128> dst, double scale);

// One combine stage of the mixed-radix engine, radix 3, 5, 7 or 11 over r
// rows of span values (r·span in dst, in and table; table row j entry k is
// W_n^(jk), conjugated for the inverse, and row 0 is not read): the columns
// k < K only, K = span rounded down to whole vectors (span & ~3 for
// complex64, span & ~1 for complex128), get the radix-r butterfly of the
// twiddled column in dst[k + m·span]; the caller's scalar loop does the
// rest. inverse turns the quarter turns the other way; nothing is scaled.
// dst may be in. A view shorter than r·span, with K > 0, is a programming
// fault raised before anything is read. AVX2 and FMA.
void MixedRadixStage3Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse);
void MixedRadixStage5Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse);
void MixedRadixStage7Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse);
void MixedRadixStage11Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                       std::span<const complex64> table, std::int64_t span, bool inverse);
void MixedRadixStage3Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse);
void MixedRadixStage5Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse);
void MixedRadixStage7Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse);
void MixedRadixStage11Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                        std::span<const complex128> table, std::int64_t span, bool inverse);

// The raw kernels behind them (n values of dst; src holds at least n).
void complexMulArrayInPlaceComplex64AVX2(complex64* dst, std::int64_t n, const complex64* src);
void complexMulArrayInPlaceComplex128AVX2(complex128* dst, std::int64_t n, const complex128* src);
void scaleComplex64AVX2(complex64* dst, std::int64_t n, float scale);
void scaleComplex128AVX2(complex128* dst, std::int64_t n, double scale);
void scaleComplex64SSE2(complex64* dst, std::int64_t n, float scale);
void scaleComplex128SSE2(complex128* dst, std::int64_t n, double scale);
// r·span values in dst, in and table, unchecked.
void mixedRadixStage3Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                   bool inverse);
void mixedRadixStage5Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                   bool inverse);
void mixedRadixStage7Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                   bool inverse);
void mixedRadixStage11Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                    bool inverse);
void mixedRadixStage3Complex128AVX2(complex128* dst, const complex128* in, const complex128* table,
                                    std::int64_t span, bool inverse);
void mixedRadixStage5Complex128AVX2(complex128* dst, const complex128* in, const complex128* table,
                                    std::int64_t span, bool inverse);
void mixedRadixStage7Complex128AVX2(complex128* dst, const complex128* in, const complex128* table,
                                    std::int64_t span, bool inverse);
void mixedRadixStage11Complex128AVX2(complex128* dst, const complex128* in, const complex128* table,
                                     std::int64_t span, bool inverse);

}  // namespace fft::amd64
