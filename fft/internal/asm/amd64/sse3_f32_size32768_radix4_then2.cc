// 32768-point radix-4-then-2 transform of complex64; its permutation comes from
// the caller (the front-ends of package kernels).
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size32768Radix4Then2Complex64, complex64, radix4<32768, true, false, oneThirtyTwoThousandSevenHundredSixtyEighth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size32768Radix4Then2Complex64, complex64, radix4<32768, true, true, oneThirtyTwoThousandSevenHundredSixtyEighth32>)

}  // namespace fft::amd64
