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
