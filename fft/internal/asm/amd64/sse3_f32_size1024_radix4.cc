// 1024-point radix-4 transform of complex64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

// 1024 = 4^5, so the second argument is false and every pass is radix-4; the third argument
// selects the inverse direction.
FFT_AMD64_INDEXED_CODELET(forwardSSE3Size1024Radix4Complex64, complex64, radix4<1024, false, false, oneThousandTwentyFourth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size1024Radix4Complex64, complex64, radix4<1024, false, true, oneThousandTwentyFourth32>)

}  // namespace fft::amd64
