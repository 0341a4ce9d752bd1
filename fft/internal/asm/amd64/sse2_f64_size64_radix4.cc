// 64-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size64Radix4Complex128, complex128, radix4<64, false, false, sixtyFourth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size64Radix4Complex128, complex128, radix4<64, false, true, sixtyFourth64>)

}  // namespace fft::amd64
