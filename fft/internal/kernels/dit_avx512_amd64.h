// The AVX-512 radix-2 codelets of complex64 for 1024, 4096, 8192 and 16384
// points: front-ends that give the AVX-512 radix-2 kernel the package's
// bit-reversal table of the size. Every other size, and every size before Init
// has built its table, is refused (false, nothing touched). The standard
// twiddle table serves both directions.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

bool forwardAVX512Radix2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                  std::span<const fftypes::complex64> twiddle,
                                  std::span<fftypes::complex64> scratch);
bool inverseAVX512Radix2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                  std::span<const fftypes::complex64> twiddle,
                                  std::span<fftypes::complex64> scratch);

// The bit-reversal table of an n-point transform: bitrevSize1024Radix2 …
// bitrevSize16384Radix2, empty for every other n.
std::span<const std::int64_t> avx512CodeletBitrev(std::int64_t n);

}  // namespace fft::kernels
