// 512-point radix-2 transform of complex128 through a bit-reversal table.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size512Radix2Complex128, complex128, radix2Indexed<512, false, false, fiveHundredTwelfth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size512Radix2Complex128, complex128, radix2Indexed<512, false, true, fiveHundredTwelfth64>)

}  // namespace fft::amd64
