// 32-point radix-2 transform of complex64, the last stage through the work buffer.
#include "fft/internal/asm/amd64/avx2_f32_radix2.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size32Radix2Complex64, complex64, radix2<32, false>)
FFT_AMD64_CODELET(inverseAVX2Size32Radix2Complex64, complex64, radix2<32, true>)

}  // namespace fft::amd64
