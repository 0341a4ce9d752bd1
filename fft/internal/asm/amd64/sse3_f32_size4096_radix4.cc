// 4096-point radix-4 transform of complex64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

// 4096 = 4^6, so the second argument is false and every pass is radix-4; the third argument
// selects the inverse direction.
FFT_AMD64_INDEXED_CODELET(forwardSSE3Size4096Radix4Complex64, complex64, radix4<4096, false, false, oneFourThousandNinetySixth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size4096Radix4Complex64, complex64, radix4<4096, false, true, oneFourThousandNinetySixth32>)

}  // namespace fft::amd64
