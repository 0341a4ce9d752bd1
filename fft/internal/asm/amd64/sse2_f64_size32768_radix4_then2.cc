// 32768-point radix-4-then-2 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

// 32768 = 2^15 = 2·4^7 is not a power of 4, so the second argument is true and one radix-2 step
// follows the radix-4 passes.
FFT_AMD64_INDEXED_CODELET(forwardSSE2Size32768Radix4Then2Complex128, complex128, radix4<32768, true, false, oneThirtyTwoThousandSevenHundredSixtyEighth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size32768Radix4Then2Complex128, complex128, radix4<32768, true, true, oneThirtyTwoThousandSevenHundredSixtyEighth64>)

}  // namespace fft::amd64
