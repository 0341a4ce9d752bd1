// 256-point radix-4 transform of complex64; the inverse scales one value at a time.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size256Radix4Complex64, complex64, radix4<256, false, false, twoFiftySixth32, ScaleStep::PerValue>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size256Radix4Complex64, complex64, radix4<256, false, true, twoFiftySixth32, ScaleStep::PerValue>)

}  // namespace fft::amd64
