// 16-point radix-2 transform of complex128: a fused 4-point first pass from src.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE2Size16Radix2Complex128, complex128, radix2<16, true, false, sixteenth64>)
FFT_AMD64_CODELET(inverseSSE2Size16Radix2Complex128, complex128, radix2<16, true, true, sixteenth64>)

}  // namespace fft::amd64
