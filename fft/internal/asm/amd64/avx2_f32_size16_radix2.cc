// 16-point radix-2 transform of complex64, registers only.
#include "fft/internal/asm/amd64/avx2_f32_radix2.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size16Radix2Complex64, complex64, radix2<16, false>)
FFT_AMD64_CODELET(inverseAVX2Size16Radix2Complex64, complex64, radix2<16, true>)

}  // namespace fft::amd64
