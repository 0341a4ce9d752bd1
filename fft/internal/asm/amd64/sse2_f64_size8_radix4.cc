// 8-point transform of complex128, two 4-point transforms and a radix-2 stage.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE2Size8Radix4Complex128, complex128, size8<Size8Scheme::Radix4, false>)
FFT_AMD64_CODELET(inverseSSE2Size8Radix4Complex128, complex128, size8<Size8Scheme::Radix4, true>)

}  // namespace fft::amd64
