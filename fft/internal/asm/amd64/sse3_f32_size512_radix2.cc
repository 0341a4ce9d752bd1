// 512-point radix-2 transform of complex64: a gather through the bit-reversal
// table, then passes of span 1 to 256.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size512Radix2Complex64, complex64, radix2Indexed<512, Radix2Start::Span1, false, false, fiveHundredTwelfth32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size512Radix2Complex64, complex64, radix2Indexed<512, Radix2Start::Span1, false, true, fiveHundredTwelfth32>)

}  // namespace fft::amd64
