// 8192-point radix-4-then-2 transform of complex64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

// 8192 = 2·4^6 is not a power of 4, so the second argument is true, the radix-4-then-2 form, and
// the third selects the inverse.
FFT_AMD64_INDEXED_CODELET(forwardSSE3Size8192Radix4Then2Complex64, complex64, radix4<8192, true, false, eightThousandOneHundredThirtySecond32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size8192Radix4Then2Complex64, complex64, radix4<8192, true, true, eightThousandOneHundredThirtySecond32>)

}  // namespace fft::amd64
