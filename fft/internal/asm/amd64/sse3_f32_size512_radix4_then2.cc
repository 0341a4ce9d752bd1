// 512-point radix-4-then-2 transform of complex64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

// 512 = 2·4^4 is not a power of 4, so the second argument is true, the radix-4-then-2 form, and
// the third selects inverse.
FFT_AMD64_INDEXED_CODELET(forwardSSE3Size512Radix4Then2Complex64, complex64, radix4<512, true, false, fiveHundredTwelfth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size512Radix4Then2Complex64, complex64, radix4<512, true, true, fiveHundredTwelfth32>)

}  // namespace fft::amd64
