// 256-point radix-2 transform of complex64: a gather through the bit-reversal
// table, then passes of span 1 to 128.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size256Radix2Complex64, complex64, radix2Indexed<256, Radix2Start::Span1, false, false, twoFiftySixth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size256Radix2Complex64, complex64, radix2Indexed<256, Radix2Start::Span1, false, true, twoFiftySixth32>)

}  // namespace fft::amd64
