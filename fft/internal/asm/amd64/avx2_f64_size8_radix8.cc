// 8-point transform of complex128, scheme radix8: the split at distance 4,
// exact rotations, every product fused, straight to dst.
#include "fft/internal/asm/amd64/avx2_size8.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size8Radix8Complex128, complex128, size8<Size8Scheme::Radix8, false>)
FFT_AMD64_CODELET(inverseAVX2Size8Radix8Complex128, complex128, size8<Size8Scheme::Radix8, true>)

}  // namespace fft::amd64
