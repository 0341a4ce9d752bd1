// 16384-point radix-4 transform of complex64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

// 16384 = 4^7, so the second argument is false and every pass is radix-4; the third argument
// selects the inverse, scaled by the named constant.
FFT_AMD64_INDEXED_CODELET(forwardSSE3Size16384Radix4Complex64, complex64, radix4<16384, false, false, oneSixteenThousandThreeHundredEightyFourth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size16384Radix4Complex64, complex64, radix4<16384, false, true, oneSixteenThousandThreeHundredEightyFourth32>)

}  // namespace fft::amd64
