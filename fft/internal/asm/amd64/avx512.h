// The AVX-512 kernels: fixed-size codelets of complex64 (8 to 256 points) and
// complex128 (4 to 128 points), the radix-2 kernel of complex64 and the
// variable-size radix-8 kernels. They execute AVX-512 Foundation instructions
// (with the AVX forms that every such processor has) and nothing beyond: they
// may run only where the processor has AVX-512 Foundation, whatever rank a
// registry row gives them. Twiddle products are fused two-step products.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/codelet.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

// ---- Fixed-size codelets (raw kernels, frame.h) ----
// Natural order in and out, src exactly n values, dst, twiddle and scratch at
// least n each (also where twiddle or scratch is never read). Where the
// twiddle argument is read it is the standard forward table, in both
// directions.

RawCodeletFn<complex128> forwardAVX512Size4Radix4Complex128;
RawCodeletFn<complex128> inverseAVX512Size4Radix4Complex128;
RawCodeletFn<complex128> forwardAVX512Size8Radix8Complex128;
RawCodeletFn<complex128> inverseAVX512Size8Radix8Complex128;
RawCodeletFn<complex128> forwardAVX512Size16Radix4Complex128;
RawCodeletFn<complex128> inverseAVX512Size16Radix4Complex128;
RawCodeletFn<complex128> forwardAVX512Size32Radix4Then2Complex128;
RawCodeletFn<complex128> inverseAVX512Size32Radix4Then2Complex128;
RawCodeletFn<complex128> forwardAVX512Size64Radix4Complex128;
RawCodeletFn<complex128> inverseAVX512Size64Radix4Complex128;
RawCodeletFn<complex128> forwardAVX512Size128Radix4Then2Complex128;
RawCodeletFn<complex128> inverseAVX512Size128Radix4Then2Complex128;

RawCodeletFn<complex64> forwardAVX512Size8Radix8Complex64;
RawCodeletFn<complex64> inverseAVX512Size8Radix8Complex64;
RawCodeletFn<complex64> forwardAVX512Size16Radix16Complex64;
RawCodeletFn<complex64> inverseAVX512Size16Radix16Complex64;
RawCodeletFn<complex64> forwardAVX512Size32Radix4Then2Complex64;
RawCodeletFn<complex64> inverseAVX512Size32Radix4Then2Complex64;
RawCodeletFn<complex64> forwardAVX512Size64Radix2Complex64;
RawCodeletFn<complex64> inverseAVX512Size64Radix2Complex64;
RawCodeletFn<complex64> forwardAVX512Size64Radix4Complex64;
RawCodeletFn<complex64> inverseAVX512Size64Radix4Complex64;
RawCodeletFn<complex64> forwardAVX512Size128Radix8Then2Complex64;
RawCodeletFn<complex64> inverseAVX512Size128Radix8Then2Complex64;
RawCodeletFn<complex64> forwardAVX512Size256Radix8Then2Complex64;
RawCodeletFn<complex64> inverseAVX512Size256Radix8Then2Complex64;

// ---- Radix-2 kernel of complex64 ----
// n = srcLen: 0 succeeds at once; dst, twiddle, scratch and bitrev need at
// least n entries; 1 copies the value (unscaled); otherwise n must be a power
// of two from 16. bitrev[i] is the input of position i and must be the log2 n
// bit reversal: its entries are trusted, so only the front-ends of package
// kernels, which pass that package's tables, call these.
RawIndexedCodeletFn<complex64> forwardAVX512Complex64;
RawIndexedCodeletFn<complex64> inverseAVX512Complex64;

// ---- Variable-size radix-8 kernels ----
// A power-of-two transform of n = srcLen points as radix-8 passes over the
// group starts and the prepared ladder table, closed by a radix-2 pass when
// limit is n/2 and a radix-4 pass when it is n/4: false (nothing touched)
// when n is below 64 (complex64) or 32 (complex128), dst or scratch is
// shorter than n, twiddle shorter than n + 8 or groups shorter than n/8. The
// size, limit and group starts are trusted: only the front-ends of package
// kernels, which pass the package's own group tables, call these. The inverse
// takes the inverse table, inverse = true (the +i quarter turn) and its 1/n as
// scale, which multiplies the first pass's outputs.
bool radix8AVX512Complex64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                           const complex64* twiddle, std::int64_t twiddleLen, complex64* scratch,
                           std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                           std::int64_t limit, bool inverse, float scale);
bool radix8AVX512Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                            const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                            std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                            std::int64_t limit, bool inverse, double scale);

// ---- Codelets ----

inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size4Radix4Complex128Asm =
    Codelet<complex128, forwardAVX512Size4Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size4Radix4Complex128Asm =
    Codelet<complex128, inverseAVX512Size4Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size8Radix8Complex128Asm =
    Codelet<complex128, forwardAVX512Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size8Radix8Complex128Asm =
    Codelet<complex128, inverseAVX512Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size16Radix4Complex128Asm =
    Codelet<complex128, forwardAVX512Size16Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size16Radix4Complex128Asm =
    Codelet<complex128, inverseAVX512Size16Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size32Radix4Then2Complex128Asm =
    Codelet<complex128, forwardAVX512Size32Radix4Then2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size32Radix4Then2Complex128Asm =
    Codelet<complex128, inverseAVX512Size32Radix4Then2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size64Radix4Complex128Asm =
    Codelet<complex128, forwardAVX512Size64Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size64Radix4Complex128Asm =
    Codelet<complex128, inverseAVX512Size64Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX512Size128Radix4Then2Complex128Asm =
    Codelet<complex128, forwardAVX512Size128Radix4Then2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX512Size128Radix4Then2Complex128Asm =
    Codelet<complex128, inverseAVX512Size128Radix4Then2Complex128>;

inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size8Radix8Complex64Asm =
    Codelet<complex64, forwardAVX512Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size8Radix8Complex64Asm =
    Codelet<complex64, inverseAVX512Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size16Radix16Complex64Asm =
    Codelet<complex64, forwardAVX512Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size16Radix16Complex64Asm =
    Codelet<complex64, inverseAVX512Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size32Radix4Then2Complex64Asm =
    Codelet<complex64, forwardAVX512Size32Radix4Then2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size32Radix4Then2Complex64Asm =
    Codelet<complex64, inverseAVX512Size32Radix4Then2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size64Radix2Complex64Asm =
    Codelet<complex64, forwardAVX512Size64Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size64Radix2Complex64Asm =
    Codelet<complex64, inverseAVX512Size64Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size64Radix4Complex64Asm =
    Codelet<complex64, forwardAVX512Size64Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size64Radix4Complex64Asm =
    Codelet<complex64, inverseAVX512Size64Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size128Radix8Then2Complex64Asm =
    Codelet<complex64, forwardAVX512Size128Radix8Then2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size128Radix8Then2Complex64Asm =
    Codelet<complex64, inverseAVX512Size128Radix8Then2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX512Size256Radix8Then2Complex64Asm =
    Codelet<complex64, forwardAVX512Size256Radix8Then2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX512Size256Radix8Then2Complex64Asm =
    Codelet<complex64, inverseAVX512Size256Radix8Then2Complex64>;

}  // namespace fft::amd64
