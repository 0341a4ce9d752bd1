// 128-point radix-2 transform of complex64: a fused 4-point pass through the
// bit-reversal table, then passes that multiply by every factor.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size128Radix2Complex64, complex64, radix2Indexed<128, Radix2Start::Fused4, false, false, oneTwentyEighth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size128Radix2Complex64, complex64, radix2Indexed<128, Radix2Start::Fused4, false, true, oneTwentyEighth32>)

}  // namespace fft::amd64
