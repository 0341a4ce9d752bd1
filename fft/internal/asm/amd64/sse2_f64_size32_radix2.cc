// 32-point radix-2 transform of complex128: a pair pass from src, then radix-2 passes.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardSSE2Size32Radix2Complex128, complex128, radix2<32, false, false, thirtySecond64>)
FFT_AMD64_CODELET(inverseSSE2Size32Radix2Complex128, complex128, radix2<32, false, true, thirtySecond64>)

}  // namespace fft::amd64
