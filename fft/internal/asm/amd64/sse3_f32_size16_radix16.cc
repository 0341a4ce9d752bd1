// 16-point transform of complex64, one radix-16 butterfly as 4 × 4 on pairs of values.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE3Size16Radix16Complex64, complex64, size16Radix16<false>)
FFT_AMD64_CODELET(inverseSSE3Size16Radix16Complex64, complex64, size16Radix16<true>)

}  // namespace fft::amd64
