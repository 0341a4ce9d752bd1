// 8192-point radix-4-then-2 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

// 8192 = 2^13 = 2·4^6 is not a power of 4, so the second argument is true, as in the other then-2
// sizes.
FFT_AMD64_INDEXED_CODELET(forwardSSE2Size8192Radix4Then2Complex128, complex128, radix4<8192, true, false, eightThousandOneHundredThirtySecond64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size8192Radix4Then2Complex128, complex128, radix4<8192, true, true, eightThousandOneHundredThirtySecond64>)

}  // namespace fft::amd64
