// 16-point radix-2 transform of complex64: a fused 4-point pass from src at fixed
// positions, then passes with exact trivial factors.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE3Size16Radix2Complex64, complex64, radix2Size16<false>)
FFT_AMD64_CODELET(inverseSSE3Size16Radix2Complex64, complex64, radix2Size16<true>)

}  // namespace fft::amd64
