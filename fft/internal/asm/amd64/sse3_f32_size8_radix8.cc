// 8-point transform of complex64, one radix-8 butterfly on pairs of values.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE3Size8Radix8Complex64, complex64, size8Radix8<false>)
FFT_AMD64_CODELET(inverseSSE3Size8Radix8Complex64, complex64, size8Radix8<true>)

}  // namespace fft::amd64
