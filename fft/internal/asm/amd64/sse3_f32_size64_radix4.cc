// 64-point radix-4 transform of complex64; the inverse scales one value at a
// time by its own 1/64.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size64Radix4Complex64, complex64, radix4<64, false, false, 0x1p-6f, ScaleStep::PerValue>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size64Radix4Complex64, complex64, radix4<64, false, true, 0x1p-6f, ScaleStep::PerValue>)

}  // namespace fft::amd64
