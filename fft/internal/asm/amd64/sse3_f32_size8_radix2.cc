// 8-point transform of complex64, three radix-2 stages on bit-reversed input.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE3Size8Radix2Complex64, complex64, size8Radix2<false>)
FFT_AMD64_CODELET(inverseSSE3Size8Radix2Complex64, complex64, size8Radix2<true>)

}  // namespace fft::amd64
