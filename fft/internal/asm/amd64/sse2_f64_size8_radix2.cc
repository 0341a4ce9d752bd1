// 8-point transform of complex128, three radix-2 stages on bit-reversed input.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE2Size8Radix2Complex128, complex128, size8<Size8Scheme::Radix2, false>)
FFT_AMD64_CODELET(inverseSSE2Size8Radix2Complex128, complex128, size8<Size8Scheme::Radix2, true>)

}  // namespace fft::amd64
