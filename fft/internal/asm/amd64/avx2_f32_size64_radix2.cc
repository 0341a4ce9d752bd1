// 64-point radix-2 transform of complex64, the last stage through the work buffer, scaled there in the inverse.
#include "fft/internal/asm/amd64/avx2_f32_radix2.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size64Radix2Complex64, complex64, radix2<64, false>)
FFT_AMD64_CODELET(inverseAVX2Size64Radix2Complex64, complex64, radix2<64, true>)

}  // namespace fft::amd64
