// 4096-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

// 4096 = 4^6 needs no radix-2 step, so the second argument is false; only the third, the
// direction, differs between the two.
FFT_AMD64_INDEXED_CODELET(forwardSSE2Size4096Radix4Complex128, complex128, radix4<4096, false, false, oneFourThousandNinetySixth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size4096Radix4Complex128, complex128, radix4<4096, false, true, oneFourThousandNinetySixth64>)

}  // namespace fft::amd64
