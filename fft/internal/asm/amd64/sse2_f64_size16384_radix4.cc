// 16384-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

// 16384 = 4^7 is a power of 4, so the second argument is false and no closing radix-2 pass is
// added.
FFT_AMD64_INDEXED_CODELET(forwardSSE2Size16384Radix4Complex128, complex128, radix4<16384, false, false, oneSixteenThousandThreeHundredEightyFourth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size16384Radix4Complex128, complex128, radix4<16384, false, true, oneSixteenThousandThreeHundredEightyFourth64>)

}  // namespace fft::amd64
