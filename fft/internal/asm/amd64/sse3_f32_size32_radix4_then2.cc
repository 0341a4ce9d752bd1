// 32-point radix-4-then-2 transform of complex64, with its first two passes
// written out.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size32Radix4Then2Complex64, complex64, radix4Then2Size32<false, thirtySecond32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size32Radix4Then2Complex64, complex64, radix4Then2Size32<true, thirtySecond32>)

}  // namespace fft::amd64
