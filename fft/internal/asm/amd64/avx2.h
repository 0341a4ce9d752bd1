// The AVX2 kernels: fixed-size codelets of complex64 (4 to 64 points) and
// complex128 (8 points), the variable-size radix-4 and radix-8 kernels, the
// step kernels of the 384-point codelet and the mixed-radix stage kernels.
// Every one of them executes AVX2 and FMA instructions: it may run only where
// the processor has both (the registry's SIMDAVX2 level). Twiddle products
// are fused; where a result is pinned to the bit the kernel file says how.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/codelet.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {

// ---- Fixed-size codelets (raw kernels, frame.h) ----
// The standard forward twiddle table for both directions; src exactly n
// values, dst, twiddle and scratch at least n.

RawCodeletFn<complex64> forwardAVX2Size4Radix4Complex64;
RawCodeletFn<complex64> inverseAVX2Size4Radix4Complex64;
RawCodeletFn<complex64> forwardAVX2Size8Radix4Complex64;
RawCodeletFn<complex64> inverseAVX2Size8Radix4Complex64;
RawCodeletFn<complex128> forwardAVX2Size8Radix4Complex128;
RawCodeletFn<complex128> inverseAVX2Size8Radix4Complex128;
RawCodeletFn<complex64> forwardAVX2Size8Radix8Complex64;
RawCodeletFn<complex64> inverseAVX2Size8Radix8Complex64;
RawCodeletFn<complex128> forwardAVX2Size8Radix8Complex128;
RawCodeletFn<complex128> inverseAVX2Size8Radix8Complex128;
RawCodeletFn<complex128> forwardAVX2Size8Radix2Complex128;
RawCodeletFn<complex128> inverseAVX2Size8Radix2Complex128;
RawCodeletFn<complex64> forwardAVX2Size8Radix2Complex64;
RawCodeletFn<complex64> inverseAVX2Size8Radix2Complex64;
RawCodeletFn<complex64> forwardAVX2Size16Radix2Complex64;
RawCodeletFn<complex64> inverseAVX2Size16Radix2Complex64;
RawCodeletFn<complex64> forwardAVX2Size32Radix2Complex64;
RawCodeletFn<complex64> inverseAVX2Size32Radix2Complex64;
RawCodeletFn<complex64> forwardAVX2Size64Radix2Complex64;
RawCodeletFn<complex64> inverseAVX2Size64Radix2Complex64;
RawCodeletFn<complex64> forwardAVX2Size16Radix16Complex64;
RawCodeletFn<complex64> inverseAVX2Size16Radix16Complex64;
RawCodeletFn<complex64> forwardAVX2Size32Radix32Complex64;
RawCodeletFn<complex64> inverseAVX2Size32Radix32Complex64;

// ---- Variable-size radix-4 kernels ----
// A power-of-two transform of n = srcLen points, 16 ≤ n ≤ 65536: false
// (nothing touched) when n < 16, dst or scratch is shorter than n, twiddle
// shorter than n + 4 or groups shorter than n/4. limit (n, or n/2 for an odd
// log2 n) and the group starts are trusted: only the front-ends of package
// kernels, which pass the package's own group tables, may call these. The
// inverse takes the inverse twiddle table and its 1/n as scale.

bool radix4Complex64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                     const complex64* twiddle, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen,
                     const std::int32_t* groups, std::int64_t groupsLen, std::int64_t limit, bool inverse, bool fused,
                     float scale);
bool radix4Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                      const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                      std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                      std::int64_t limit, bool inverse, bool fused, double scale);

// ---- Variable-size radix-8 kernels ----
// A power-of-two transform of n = srcLen points, 32 ≤ n ≤ 65536: false
// (nothing touched) when n < 32, dst or scratch is shorter than n, twiddle
// shorter than n + 8 or groups shorter than n/8. limit (n, n/2 or n/4 as
// log2 n mod 3 is 0, 1 or 2) and the group starts are trusted: only the
// front-ends of package kernels, which pass the package's own group tables,
// may call these. The inverse takes the inverse twiddle table and its 1/n
// as scale.

bool radix8Complex64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                     const complex64* twiddle, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen,
                     const std::int32_t* groups, std::int64_t groupsLen, std::int64_t limit, bool inverse,
                     float scale);
bool radix8Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                      const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                      std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                      std::int64_t limit, bool inverse, double scale);

// ---- Step kernels of the 384-point codelet ----
// In place on the first 384 values of x (three rows of 128); nothing when
// len < 384. The twiddle steps read the standard table of 384 entries
// (entries 0 … 255), unchecked.

void radix3Butterflies384ForwardComplex64(complex64* x, std::int64_t len);
void radix3Butterflies384InverseComplex64(complex64* x, std::int64_t len);
void applyTwiddle384Complex64(complex64* x, std::int64_t len, const complex64* twiddle);
void applyConjTwiddle384Complex64(complex64* x, std::int64_t len, const complex64* twiddle);
void radix3Butterflies384ForwardComplex128(complex128* x, std::int64_t len);
void radix3Butterflies384InverseComplex128(complex128* x, std::int64_t len);
void applyTwiddle384Complex128(complex128* x, std::int64_t len, const complex128* twiddle);
void applyConjTwiddle384Complex128(complex128* x, std::int64_t len, const complex128* twiddle);

// ---- Codelets ----

inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size4Radix4Complex64Asm =
    Codelet<complex64, forwardAVX2Size4Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size4Radix4Complex64Asm =
    Codelet<complex64, inverseAVX2Size4Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size8Radix4Complex64Asm =
    Codelet<complex64, forwardAVX2Size8Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size8Radix4Complex64Asm =
    Codelet<complex64, inverseAVX2Size8Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX2Size8Radix4Complex128Asm =
    Codelet<complex128, forwardAVX2Size8Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX2Size8Radix4Complex128Asm =
    Codelet<complex128, inverseAVX2Size8Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size8Radix8Complex64Asm =
    Codelet<complex64, forwardAVX2Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size8Radix8Complex64Asm =
    Codelet<complex64, inverseAVX2Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX2Size8Radix8Complex128Asm =
    Codelet<complex128, forwardAVX2Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX2Size8Radix8Complex128Asm =
    Codelet<complex128, inverseAVX2Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardAVX2Size8Radix2Complex128Asm =
    Codelet<complex128, forwardAVX2Size8Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseAVX2Size8Radix2Complex128Asm =
    Codelet<complex128, inverseAVX2Size8Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size8Radix2Complex64Asm =
    Codelet<complex64, forwardAVX2Size8Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size8Radix2Complex64Asm =
    Codelet<complex64, inverseAVX2Size8Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size16Radix2Complex64Asm =
    Codelet<complex64, forwardAVX2Size16Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size16Radix2Complex64Asm =
    Codelet<complex64, inverseAVX2Size16Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size32Radix2Complex64Asm =
    Codelet<complex64, forwardAVX2Size32Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size32Radix2Complex64Asm =
    Codelet<complex64, inverseAVX2Size32Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size64Radix2Complex64Asm =
    Codelet<complex64, forwardAVX2Size64Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size64Radix2Complex64Asm =
    Codelet<complex64, inverseAVX2Size64Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size16Radix16Complex64Asm =
    Codelet<complex64, forwardAVX2Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size16Radix16Complex64Asm =
    Codelet<complex64, inverseAVX2Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardAVX2Size32Radix32Complex64Asm =
    Codelet<complex64, forwardAVX2Size32Radix32Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseAVX2Size32Radix32Complex64Asm =
    Codelet<complex64, inverseAVX2Size32Radix32Complex64>;

}  // namespace fft::amd64
