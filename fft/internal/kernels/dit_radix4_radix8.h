// Portable fixed-size decimation-in-time codelets of the radix-4 and radix-8
// family, single and double precision. Each is a fftypes::CodeletFunc of its
// size n: natural order in and out, the one forward twiddle table
// exp(−2πi·k/n) for both directions (the inverse conjugates as it reads),
// the inverse scaled by 1/n; false, with nothing written, when a view holds
// fewer than n values. dst may be src itself (the same first element).
//
// Members with permutation tables read them from tables.h; calling one
// before kernels::Init has built them is a programming fault. The members
// whose passes need more than a few KiB keep them in per-thread storage
// (workspace.h), so they run on small thread stacks.
#pragma once

#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// The codelet signature, for declaring the members below.
using CodeletSignature64 = bool(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch);
using CodeletSignature128 = bool(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch);

// ---- Radix 4: n = 4, 16, 64, 256, 1024, 4096, 16384, 65536 ----
// Digit-reversal gather fused with an untwiddled radix-4 pass, then
// log4(n) − 1 twiddled radix-4 passes. Twiddle entries from 3n/4 − 2 on are
// never read (size 4 reads none). scratch is written only in place, except by
// the double-precision 16384 and both 65536 members, which use it as a
// working array and need it apart from dst and src.
CodeletSignature64 forwardDIT4Radix4Complex64, inverseDIT4Radix4Complex64;
CodeletSignature128 forwardDIT4Radix4Complex128, inverseDIT4Radix4Complex128;
CodeletSignature64 forwardDIT16Radix4Complex64, inverseDIT16Radix4Complex64;
CodeletSignature128 forwardDIT16Radix4Complex128, inverseDIT16Radix4Complex128;
CodeletSignature64 forwardDIT64Radix4Complex64, inverseDIT64Radix4Complex64;
CodeletSignature128 forwardDIT64Radix4Complex128, inverseDIT64Radix4Complex128;
CodeletSignature64 forwardDIT256Radix4Complex64, inverseDIT256Radix4Complex64;
CodeletSignature128 forwardDIT256Radix4Complex128, inverseDIT256Radix4Complex128;
CodeletSignature64 forwardDIT1024Radix4Complex64, inverseDIT1024Radix4Complex64;
CodeletSignature128 forwardDIT1024Radix4Complex128, inverseDIT1024Radix4Complex128;
CodeletSignature64 forwardDIT4096Radix4Complex64, inverseDIT4096Radix4Complex64;
CodeletSignature128 forwardDIT4096Radix4Complex128, inverseDIT4096Radix4Complex128;
CodeletSignature64 forwardDIT16384Radix4Complex64, inverseDIT16384Radix4Complex64;
CodeletSignature128 forwardDIT16384Radix4Complex128, inverseDIT16384Radix4Complex128;
CodeletSignature64 forwardDIT65536Radix4Complex64, inverseDIT65536Radix4Complex64;
CodeletSignature128 forwardDIT65536Radix4Complex128, inverseDIT65536Radix4Complex128;

// ---- Radix 4 then 2: n = 32, 128, 512, 2048, 8192, 32768 ----
// The 2·4^L points as two half-size radix-4 transforms (even and odd inputs)
// joined by one radix-2 pass. Twiddle entries from 3n/4 − 5 on are never
// read. The 128 and 32768 members alternate between scratch and dst (scratch
// apart from both); the others write scratch only in place.
CodeletSignature64 forwardDIT32Radix4Then2Complex64, inverseDIT32Radix4Then2Complex64;
CodeletSignature128 forwardDIT32Radix4Then2Complex128, inverseDIT32Radix4Then2Complex128;
CodeletSignature64 forwardDIT128Radix4Then2Complex64, inverseDIT128Radix4Then2Complex64;
CodeletSignature128 forwardDIT128Radix4Then2Complex128, inverseDIT128Radix4Then2Complex128;
CodeletSignature64 forwardDIT512Radix4Then2Complex64, inverseDIT512Radix4Then2Complex64;
CodeletSignature128 forwardDIT512Radix4Then2Complex128, inverseDIT512Radix4Then2Complex128;
CodeletSignature64 forwardDIT2048Radix4Then2Complex64, inverseDIT2048Radix4Then2Complex64;
CodeletSignature128 forwardDIT2048Radix4Then2Complex128, inverseDIT2048Radix4Then2Complex128;
CodeletSignature64 forwardDIT8192Radix4Then2Complex64, inverseDIT8192Radix4Then2Complex64;
CodeletSignature128 forwardDIT8192Radix4Then2Complex128, inverseDIT8192Radix4Then2Complex128;
CodeletSignature64 forwardDIT32768Radix4Then2Complex64, inverseDIT32768Radix4Then2Complex64;
CodeletSignature128 forwardDIT32768Radix4Then2Complex128, inverseDIT32768Radix4Then2Complex128;

// ---- 16 points: one straight-line 16-point kernel (fft16.h) ----
// Reads neither twiddle nor scratch, though both must hold 16 values.
CodeletSignature64 forwardDIT16Radix16Complex64, inverseDIT16Radix16Complex64;
CodeletSignature128 forwardDIT16Radix16Complex128, inverseDIT16Radix16Complex128;

// ---- Decomposed: 512 = 16 × 32 and 1024 = 32 × 32 ----
// Column transforms into scratch, a twiddle product, row transforms into dst;
// no permutation table. scratch must be apart from src, and from dst in the
// forward; the inverse accepts dst being scratch itself. Twiddle entries
// from 466 (512) and 962 (1024) on are never read.
CodeletSignature64 forwardDIT512Mixed16x32Complex64, inverseDIT512Mixed16x32Complex64;
CodeletSignature128 forwardDIT512Mixed16x32Complex128, inverseDIT512Mixed16x32Complex128;
CodeletSignature64 forwardDIT1024Mixed32x32Complex64, inverseDIT1024Mixed32x32Complex64;
CodeletSignature128 forwardDIT1024Mixed32x32Complex128, inverseDIT1024Mixed32x32Complex128;

// The first stage of the 1024-point forward: out[c + 32k] = Y_c[k]·tw[c·k],
// Y_c the 32-point transform of src[c + 32q]. Each view must hold 1024
// values; a shorter one is a programming fault.
void stage1ForwardDIT1024Radix32x32Complex64(std::span<complex64> out, std::span<const complex64> src,
                                             std::span<const complex64> tw);
void stage1ForwardDIT1024Radix32x32Complex128(std::span<complex128> out, std::span<const complex128> src,
                                              std::span<const complex128> tw);

// ---- 32 points from the definition: 32 sums of 32 products ----
// Reads twiddle[0 … 31]; scratch is written only in place.
CodeletSignature64 forwardDIT32Radix32Complex64, inverseDIT32Radix32Complex64;
CodeletSignature128 forwardDIT32Radix32Complex128, inverseDIT32Radix32Complex128;

// ---- 512 points in three radix-8 passes ----
// W_8^1 … W_8^3 come from twiddle[64], [128], [192], multiplied in full;
// entries from 442 on are never read. scratch is written only in place.
CodeletSignature64 forwardDIT512Radix8Complex64, inverseDIT512Radix8Complex64;
CodeletSignature128 forwardDIT512Radix8Complex128, inverseDIT512Radix8Complex128;

// ---- 8 points: two 4-point transforms joined by a radix-2 pass ----
// Both schemes run the same steps and agree bit for bit; only twiddle[1 … 3]
// are read. scratch is written only in place.
CodeletSignature64 forwardDIT8Radix4Complex64, inverseDIT8Radix4Complex64;
CodeletSignature128 forwardDIT8Radix4Complex128, inverseDIT8Radix4Complex128;
CodeletSignature64 forwardDIT8Radix8Complex64, inverseDIT8Radix8Complex64;
CodeletSignature128 forwardDIT8Radix8Complex128, inverseDIT8Radix8Complex128;

}  // namespace fft::kernels
