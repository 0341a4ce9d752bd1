// 1024-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

// The two entries differ only in the third argument, the direction; the second is false because
// 1024 = 4^5 needs no radix-2 step.
FFT_AMD64_INDEXED_CODELET(forwardSSE2Size1024Radix4Complex128, complex128, radix4<1024, false, false, oneThousandTwentyFourth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size1024Radix4Complex128, complex128, radix4<1024, false, true, oneThousandTwentyFourth64>)

}  // namespace fft::amd64
