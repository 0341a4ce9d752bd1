// The SSE3 codelets: complex64 transforms of 8 to 32768 points, each a
// CodeletFunc with the fixed-size argument check (src exactly n values; dst,
// twiddle and scratch at least n), the standard forward twiddle table for both
// directions, natural order in and out, the inverse scaled by 1/n. They need
// SSE3 for the subtract/add of the twiddle product and run only where the
// registry has seen SSE3. No fused multiply-add: results are fixed to the bit
// by the order of operations in sse3_f32.h.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/codelet.h"
#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/tables.h"

namespace fft::amd64 {

// ---- Raw kernels (frame.h) ----

RawCodeletFn<complex64> forwardSSE3Size8Radix2Complex64;
// The size-8 radix-2 kernels take no table: the matching body in sse3_f32.h loads src at fixed
// positions, with the evens in one 4-point transform and the odds in another. It then joins them
// with W_1 to W_3 and never reads W_0.
RawCodeletFn<complex64> inverseSSE3Size8Radix2Complex64;
// The radix-8 pair holds two values per vector and also multiplies by W_0 and W_2, where the
// radix-2 pair adds O_0 unmultiplied; both read only W_0 to W_3.
RawCodeletFn<complex64> forwardSSE3Size8Radix8Complex64;
RawCodeletFn<complex64> inverseSSE3Size8Radix8Complex64;
// The radix-16 body copies src into the work buffer first and reads only from there, then stores
// straight to dst. It reads table entries 0 to 6 only and derives W_9 as 0 − W_1.
RawCodeletFn<complex64> forwardSSE3Size16Radix16Complex64;
RawCodeletFn<complex64> inverseSSE3Size16Radix16Complex64;
// The radix-2 size-16 body needs no index table. Its span-4 pass has step 16/8 = 2, so j = 1 and 3
// read W_2 and W_6, while j = 0 adds and j = 2 rotates. The span-8 pass reads W_1 to W_7 except
// W_4.
RawCodeletFn<complex64> forwardSSE3Size16Radix2Complex64;
RawCodeletFn<complex64> inverseSSE3Size16Radix2Complex64;

// These gather src through perm and trust its entries: only the codelets
// below and the size-32768 front-ends of package kernels call them.
RawIndexedCodeletFn<complex64> forwardSSE3Size32Radix2Complex64;
// Each indexed body returns false before touching dst when permLen is below N. With dst == src it
// works in scratch and copies out at the end.
RawIndexedCodeletFn<complex64> inverseSSE3Size32Radix2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size64Radix2Complex64;
// Radix-2 size 64: the pass of span M reads the table at stride N/(2M), so span 4 steps by 8 and
// span 32 by 1.
RawIndexedCodeletFn<complex64> inverseSSE3Size64Radix2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size128Radix2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size128Radix2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size256Radix2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size256Radix2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size512Radix2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size512Radix2Complex64;
// 16 = 4^2: after the gather and F on each quadruple, one twiddled pass with m = 4 and s = 1
// multiplies by W_(k·j), reaching up to W_9.
RawIndexedCodeletFn<complex64> forwardSSE3Size16Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size16Radix4Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size64Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size64Radix4Complex64;
// 256 = 4^4: twiddled passes of m = 4, 16 and 64 with s = 16, 4 and 1, each reading the table at
// stride k·s.
RawIndexedCodeletFn<complex64> forwardSSE3Size256Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size256Radix4Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size1024Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size1024Radix4Complex64;
// 4096 = 4^6: five twiddled passes, m = 4 to 1024, the last with s = 1.
RawIndexedCodeletFn<complex64> forwardSSE3Size4096Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size4096Radix4Complex64;
// 16384 = 4^7: six twiddled passes, m = 4 to 4096.
RawIndexedCodeletFn<complex64> forwardSSE3Size16384Radix4Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size16384Radix4Complex64;
// The then-2 sizes are twice a power of 4, so their radix-4 passes stop at m = N/8 before the
// halves are joined. For size 32, sse3_f32.h has its own radix4Then2Size32, whose single
// written-out pass skips the table at j = 0.
RawIndexedCodeletFn<complex64> forwardSSE3Size32Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size32Radix4Then2Complex64;
// 128 = 2·4^3: passes of m = 4 and 16 (N/8 = 16), then the join over halves of 64, reading W_0 to
// W_63.
RawIndexedCodeletFn<complex64> forwardSSE3Size128Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size128Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size512Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size512Radix4Then2Complex64;
// 2048 = 2·4^5: passes of m = 4 to 256, then halves of 1024 joined.
RawIndexedCodeletFn<complex64> forwardSSE3Size2048Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size2048Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> forwardSSE3Size8192Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size8192Radix4Then2Complex64;
// No CodeletFunc in this header wraps the size-32768 pair. Under radix4's Then2 rule, 32768 =
// 2·4^7 gives passes of m = 4 to 4096 and a join over halves of 16384.
RawIndexedCodeletFn<complex64> forwardSSE3Size32768Radix4Then2Complex64;
RawIndexedCodeletFn<complex64> inverseSSE3Size32768Radix4Then2Complex64;

// ---- Codelets ----

inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size8Radix2Complex64Asm =
    Codelet<complex64, forwardSSE3Size8Radix2Complex64>;
// Codelet wraps exactly the four kernel pairs declared without a permutation argument, sizes 8 and
// 16, whose bodies address src directly.
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size8Radix2Complex64Asm =
    Codelet<complex64, inverseSSE3Size8Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size8Radix8Complex64Asm =
    Codelet<complex64, forwardSSE3Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size8Radix8Complex64Asm =
    Codelet<complex64, inverseSSE3Size8Radix8Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size16Radix16Complex64Asm =
    Codelet<complex64, forwardSSE3Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size16Radix16Complex64Asm =
    Codelet<complex64, inverseSSE3Size16Radix16Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size16Radix2Complex64Asm =
    Codelet<complex64, forwardSSE3Size16Radix2Complex64>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size16Radix2Complex64Asm =
    Codelet<complex64, inverseSSE3Size16Radix2Complex64>;
// IndexedCodelet binds each indexed kernel to a table from tables.h. Forward and inverse of a size
// always share one table, since both gather src the same way and differ only in rotation sign,
// twiddle conjugation and scale.
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size32Radix2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size32Radix2Complex64, bitrevSSE2Size32Radix2>;
// The tables named for SSE2 serve these SSE3 kernels unchanged: each entry is an index into src,
// whatever the element type.
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size32Radix2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size32Radix2Complex64, bitrevSSE2Size32Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size64Radix2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size64Radix2Complex64, bitrevSSE2Size64Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size64Radix2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size64Radix2Complex64, bitrevSSE2Size64Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size128Radix2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size128Radix2Complex64, bitrevSSE2Size128Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size128Radix2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size128Radix2Complex64, bitrevSSE2Size128Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size256Radix2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size256Radix2Complex64, bitrev256_r2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size256Radix2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size256Radix2Complex64, bitrev256_r2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size512Radix2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size512Radix2Complex64, bitrevSSE2Size512Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size512Radix2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size512Radix2Complex64, bitrevSSE2Size512Radix2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size16Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size16Radix4Complex64, bitrevSSE2Size16Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size16Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size16Radix4Complex64, bitrevSSE2Size16Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size64Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size64Radix4Complex64, bitrevSSE2Size64Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size64Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size64Radix4Complex64, bitrevSSE2Size64Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size256Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size256Radix4Complex64, bitrevSSE2Size256Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size256Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size256Radix4Complex64, bitrevSSE2Size256Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size1024Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size1024Radix4Complex64, bitrevSSE2Size1024Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size1024Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size1024Radix4Complex64, bitrevSSE2Size1024Radix4>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size4096Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size4096Radix4Complex64, bitrev4096_r4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size4096Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size4096Radix4Complex64, bitrev4096_r4>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size16384Radix4Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size16384Radix4Complex64, bitrev16384_r4>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size16384Radix4Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size16384Radix4Complex64, bitrev16384_r4>;
// The radix-4-then-2 codelets take tables separate from the radix-2 codelets of the same size (32,
// 128 and 512), so each codelet must stay paired with the table of its own scheme.
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size32Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size32Radix4Then2Complex64, bitrevSSE2Size32Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size32Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size32Radix4Then2Complex64, bitrevSSE2Size32Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size128Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size128Radix4Then2Complex64, bitrevSSE2Size128Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size128Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size128Radix4Then2Complex64, bitrevSSE2Size128Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size512Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size512Radix4Then2Complex64, bitrevSSE2Size512Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size512Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size512Radix4Then2Complex64, bitrevSSE2Size512Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size2048Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size2048Radix4Then2Complex64, bitrevSSE2Size2048Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size2048Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size2048Radix4Then2Complex64, bitrevSSE2Size2048Radix4Then2>;
inline constexpr fftypes::CodeletFunc<complex64> ForwardSSE3Size8192Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, forwardSSE3Size8192Radix4Then2Complex64, bitrev8192_m24>;
inline constexpr fftypes::CodeletFunc<complex64> InverseSSE3Size8192Radix4Then2Complex64Asm =
    IndexedCodelet<complex64, inverseSSE3Size8192Radix4Then2Complex64, bitrev8192_m24>;

}  // namespace fft::amd64
