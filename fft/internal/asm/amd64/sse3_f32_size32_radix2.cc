// 32-point radix-2 transform of complex64: a fused 4-point pass through the
// bit-reversal table, then passes with exact trivial factors.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size32Radix2Complex64, complex64, radix2Indexed<32, Radix2Start::Fused4, true, false, thirtySecond32>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size32Radix2Complex64, complex64, radix2Indexed<32, Radix2Start::Fused4, true, true, thirtySecond32>)

}  // namespace fft::amd64
