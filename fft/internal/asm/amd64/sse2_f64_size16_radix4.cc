// 16-point radix-4 transform of complex128.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size16Radix4Complex128, complex128, radix4<16, false, false, sixteenth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size16Radix4Complex128, complex128, radix4<16, false, true, sixteenth64>)

}  // namespace fft::amd64
