// 128-point radix-4-then-2 transform of complex64; the inverse scales by its
// own 1/128.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size128Radix4Then2Complex64, complex64, radix4<128, true, false, 0x1p-7f>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size128Radix4Then2Complex64, complex64, radix4<128, true, true, 0x1p-7f>)

}  // namespace fft::amd64
