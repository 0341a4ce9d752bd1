// 16-point radix-4 transform of complex64. Its 4-point steps negate by a
// subtraction from zero, and its inverse scales one value at a time by its own 1/16.
#include "fft/internal/asm/amd64/sse3_f32.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE3Size16Radix4Complex64, complex64, radix4<16, false, false, 0x1p-4f, ScaleStep::PerValue, Rotation::Subtraction>)
FFT_AMD64_INDEXED_CODELET(inverseSSE3Size16Radix4Complex64, complex64, radix4<16, false, true, 0x1p-4f, ScaleStep::PerValue, Rotation::Subtraction>)

}  // namespace fft::amd64
