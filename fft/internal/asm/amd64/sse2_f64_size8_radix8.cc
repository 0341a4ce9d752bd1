// 8-point transform of complex128, one radix-8 butterfly split as 2 × 4.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE2Size8Radix8Complex128, complex128, size8<Size8Scheme::Radix8, false>)
FFT_AMD64_CODELET(inverseSSE2Size8Radix8Complex128, complex128, size8<Size8Scheme::Radix8, true>)

}  // namespace fft::amd64
