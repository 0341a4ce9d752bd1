// The SSE2 codelets: complex128 transforms of 4 to 32768 points and the
// complex64 4-point transform, each a CodeletFunc with the SSE2 argument check
// (src exactly n values; dst, twiddle and scratch at least n), the standard
// forward twiddle table for both directions, natural order in and out, the
// inverse scaled by 1/n. SSE2 is part of baseline x86-64. No fused
// multiply-add: results are fixed to the bit by the order of operations in
// sse2_f64.h.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/codelet.h"
#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/tables.h"

namespace fft::amd64 {

// ---- Raw kernels (frame.h) ----

RawCodeletFn<complex64> forwardSSE2Size4Radix4Complex64;
// The inverse complex64 4-point kernel flips the sign of the other lane of the swapped difference
// (maskNegLoPS in place of maskNegHiPS), which turns the rotation from −i to +i. It then
// multiplies all four outputs by quarter32. The forward kernel stores its outputs unscaled.
RawCodeletFn<complex64> inverseSSE2Size4Radix4Complex64;
RawCodeletFn<complex128> forwardSSE2Size4Radix4Complex128;
RawCodeletFn<complex128> inverseSSE2Size4Radix4Complex128;
// The size-8 kernels share the two 4-point transforms of the even and odd legs and the products of
// O_1 and O_3 by table W_1 and W_3. Radix 2 and radix 8 turn O_2 by the exact rotation. Radix 4
// multiplies it by table W_2 instead, so its bits can differ from the other two.
RawCodeletFn<complex128> forwardSSE2Size8Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size8Radix2Complex128;
// Forward radix 4 at size 8 writes to scratch when dst equals src and then copies eight values
// back. The other forward members load all eight inputs before their first store, so they write
// dst directly even in place. Every inverse member writes to scratch first and then scales by
// eighth64 into dst.
RawCodeletFn<complex128> forwardSSE2Size8Radix4Complex128;
RawCodeletFn<complex128> inverseSSE2Size8Radix4Complex128;
RawCodeletFn<complex128> forwardSSE2Size8Radix8Complex128;
RawCodeletFn<complex128> inverseSSE2Size8Radix8Complex128;
// The radix-2 kernels of sizes 16 to 256 read src at the compile-time positions of
// rules::bitReversal<N>. When dst equals src they work in scratch. For n = 16 without the fused
// first pass, the passes m = 2, 4, 8 use steps 4, 2, 1, so the twiddle index j·step reaches at
// most 7, below n/2.
RawCodeletFn<complex128> forwardSSE2Size16Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size16Radix2Complex128;
RawCodeletFn<complex128> forwardSSE2Size32Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size32Radix2Complex128;
RawCodeletFn<complex128> forwardSSE2Size64Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size64Radix2Complex128;
RawCodeletFn<complex128> forwardSSE2Size128Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size128Radix2Complex128;
RawCodeletFn<complex128> forwardSSE2Size256Radix2Complex128;
RawCodeletFn<complex128> inverseSSE2Size256Radix2Complex128;

// These gather src through perm and trust its entries: only the codelets
// below and the size-32768 front-ends of package kernels call them.
RawIndexedCodeletFn<complex128> forwardSSE2Size512Radix2Complex128;
// Size 512 is the one radix-2 kernel that takes perm. radix2Indexed returns false when permLen is
// below 512, and does so before reading src.
RawIndexedCodeletFn<complex128> inverseSSE2Size512Radix2Complex128;
// A radix-4-then-2 kernel runs its radix-4 passes only up to quarter-span n/8 and then joins the
// halves. For n = 128 the gather's 4-point transforms are followed by passes at m = 4 (s = 8) and
// m = 16 (s = 2), then the join over j < 64 with tw[j].
RawIndexedCodeletFn<complex128> forwardSSE2Size128Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size128Radix4Then2Complex128;
// The radix-4 kernels gather quadruples through perm and then run passes of quarter-span m = 4,
// 16, … up to n/4. For n = 64 the passes are m = 4 with s = 4, where the twiddle index 3·j·s
// reaches 36, and m = 16 with s = 1, where it reaches 45. Both stay inside a table of at least 64.
RawIndexedCodeletFn<complex128> forwardSSE2Size16Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size16Radix4Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size64Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size64Radix4Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size256Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size256Radix4Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size1024Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size1024Radix4Complex128;
// At n = 4096 the loop runs five twiddled passes (m = 4, 16, 64, 256, 1024) after the gathering
// pass.
RawIndexedCodeletFn<complex128> forwardSSE2Size4096Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size4096Radix4Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size16384Radix4Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size16384Radix4Complex128;
// At n = 32 there is one radix-4 pass, with m = 4 (the bound is 32/8) and s = 2, so the indices 2j
// and 6j stay at or below 18. The join then uses tw[0 … 15].
RawIndexedCodeletFn<complex128> forwardSSE2Size32Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size32Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size512Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size512Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size2048Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size2048Radix4Then2Complex128;
// At n = 8192 the radix-4 passes stop at m = 1024 = n/8. The join pairs v[j] with v[j + 4096] for
// every j below 4096.
RawIndexedCodeletFn<complex128> forwardSSE2Size8192Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size8192Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> forwardSSE2Size32768Radix4Then2Complex128;
RawIndexedCodeletFn<complex128> inverseSSE2Size32768Radix4Then2Complex128;

// ---- Codelets ----

inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE2Size4Radix4Complex64Asm =
    Codelet<complex64, forwardSSE2Size4Radix4Complex64>;
// Each constant wraps one raw kernel as a CodeletFunc. Forward and inverse of a size take the same
// twiddle table. The inverse conjugates each factor by flipping the sign of w.im before the
// product, and applies the 1/n scale at the end.
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE2Size4Radix4Complex64Asm =
    Codelet<complex64, inverseSSE2Size4Radix4Complex64>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size4Radix4Complex128Asm =
    Codelet<complex128, forwardSSE2Size4Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size4Radix4Complex128Asm =
    Codelet<complex128, inverseSSE2Size4Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size8Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size8Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size8Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size8Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size8Radix4Complex128Asm =
    Codelet<complex128, forwardSSE2Size8Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size8Radix4Complex128Asm =
    Codelet<complex128, inverseSSE2Size8Radix4Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size8Radix8Complex128Asm =
    Codelet<complex128, forwardSSE2Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size8Radix8Complex128Asm =
    Codelet<complex128, inverseSSE2Size8Radix8Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size16Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size16Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size16Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size16Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size32Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size32Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size32Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size32Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size64Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size64Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size64Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size64Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size128Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size128Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size128Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size128Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size256Radix2Complex128Asm =
    Codelet<complex128, forwardSSE2Size256Radix2Complex128>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size256Radix2Complex128Asm =
    Codelet<complex128, inverseSSE2Size256Radix2Complex128>;
// From here on the wrappers are IndexedCodelet. Its third argument names the bit-reversal table
// bound to the kernel's perm. Forward and inverse of each size name the same table.
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size512Radix2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size512Radix2Complex128, bitrevSSE2Size512Radix2>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size512Radix2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size512Radix2Complex128, bitrevSSE2Size512Radix2>;
// Size-128 radix 4 then 2 names the size-128 radix-2 table. Sizes 32, 512 and 2048 of the same
// scheme name tables of their own.
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size128Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size128Radix4Then2Complex128, bitrevSSE2Size128Radix2>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size128Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size128Radix4Then2Complex128, bitrevSSE2Size128Radix2>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size16Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size16Radix4Complex128, bitrevSSE2Size16Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size16Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size16Radix4Complex128, bitrevSSE2Size16Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size64Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size64Radix4Complex128, bitrevSSE2Size64Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size64Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size64Radix4Complex128, bitrevSSE2Size64Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size256Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size256Radix4Complex128, bitrevSSE2Size256Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size256Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size256Radix4Complex128, bitrevSSE2Size256Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size1024Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size1024Radix4Complex128, bitrevSSE2Size1024Radix4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size1024Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size1024Radix4Complex128, bitrevSSE2Size1024Radix4>;
// Sizes 4096 and 16384 name the tables bitrev4096_r4 and bitrev16384_r4 rather than SSE2-prefixed
// ones. The kernels still require permLen of at least n.
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size4096Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size4096Radix4Complex128, bitrev4096_r4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size4096Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size4096Radix4Complex128, bitrev4096_r4>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size16384Radix4Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size16384Radix4Complex128, bitrev16384_r4>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size16384Radix4Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size16384Radix4Complex128, bitrev16384_r4>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size32Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size32Radix4Then2Complex128, bitrevSSE2Size32Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size32Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size32Radix4Then2Complex128, bitrevSSE2Size32Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size512Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size512Radix4Then2Complex128, bitrevSSE2Size512Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size512Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size512Radix4Then2Complex128, bitrevSSE2Size512Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size2048Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size2048Radix4Then2Complex128, bitrevSSE2Size2048Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size2048Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size2048Radix4Then2Complex128, bitrevSSE2Size2048Radix4Then2>;
// Size 8192 radix 4 then 2 names bitrev8192_m24. As with the other indexed members, a shorter
// table makes the call return false instead of computing anything.
inline constexpr fftypes::CodeletFunc<complex128> ForwardSSE2Size8192Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, forwardSSE2Size8192Radix4Then2Complex128, bitrev8192_m24>;
inline constexpr fftypes::CodeletFunc<complex128> InverseSSE2Size8192Radix4Then2Complex128Asm =
    IndexedCodelet<complex128, inverseSSE2Size8192Radix4Then2Complex128, bitrev8192_m24>;

}  // namespace fft::amd64
