// Read-only tables of the kernel package, built once by Init before any
// codelet can run: the input permutations, the twiddles of the 384-point
// codelet's 128-point sub-transforms and the radix-3 butterfly coefficients.
// Empty (and the coefficients zero) before Init; never written afterwards.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

// Permutation tables, one index per point; one table serves both precisions.
// Codelets trust them: reading one that is shorter than their size (only
// possible before Init) is a programming fault they raise themselves.
extern std::span<const std::int64_t> bitrevSize16Radix2;
extern std::span<const std::int64_t> bitrevSize64Radix4;
extern std::span<const std::int64_t> bitrevSize256Radix2;
extern std::span<const std::int64_t> bitrevSize256Radix4;
extern std::span<const std::int64_t> bitrevSize512Radix2;
extern std::span<const std::int64_t> bitrevSize512Radix8;
extern std::span<const std::int64_t> bitrevSize512Radix4Then2;
extern std::span<const std::int64_t> bitrevSize1024Radix4;
extern std::span<const std::int64_t> bitrevSize2048Radix4Then2;
extern std::span<const std::int64_t> bitrevSize4096Radix4;
extern std::span<const std::int64_t> bitrevSize8192Radix4Then2;
extern std::span<const std::int64_t> bitrevSize16384Radix4;
extern std::span<const std::int64_t> bitrevSize32768Radix4Then2;
extern std::span<const std::int64_t> bitrevSize65536Radix4;
extern std::span<const std::int64_t> bitrev128Radix2;
extern std::span<const std::int64_t> bitrev32Radix2;
extern std::span<const std::int64_t> bitrev32Radix4Then2;
extern std::span<const std::int64_t> bitrev64Radix2;
extern std::span<const std::int64_t> bitrevSize1024Radix2;
extern std::span<const std::int64_t> bitrevSize4096Radix2;
extern std::span<const std::int64_t> bitrevSize8192Radix2;
extern std::span<const std::int64_t> bitrevSize16384Radix2;

// Prepared 128-point twiddle tables (132 entries) of the 384-point codelet's
// sub-transforms, forward and inverse, per precision.
extern std::span<const fftypes::complex64> dit384Sub128FwdTwiddleC64;
extern std::span<const fftypes::complex64> dit384Sub128InvTwiddleC64;
extern std::span<const fftypes::complex128> dit384Sub128FwdTwiddleC128;
extern std::span<const fftypes::complex128> dit384Sub128InvTwiddleC128;

// The factor (0, ∓√3/2) by which the radix-3 butterflies multiply the
// difference of their second and third inputs.
extern fftypes::complex64 radix3CoefFwd64;
extern fftypes::complex64 radix3CoefInv64;
extern fftypes::complex128 radix3CoefFwd128;
extern fftypes::complex128 radix3CoefInv128;

// The table step of the package start-up; called by Init only.
void initTables();

}  // namespace fft::kernels
