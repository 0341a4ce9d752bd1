// 256-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size256Radix4Complex128, complex128, radix4<256, false, false, twoFiftySixth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size256Radix4Complex128, complex128, radix4<256, false, true, twoFiftySixth64>)

}  // namespace fft::amd64
