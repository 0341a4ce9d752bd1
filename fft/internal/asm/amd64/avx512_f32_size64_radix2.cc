// 64-point transform of complex64 as 8 × 8 (avx512_f32_size64.h), the input
// vectors loaded in bit-reversed order.
#include "fft/internal/asm/amd64/avx512_f32_size64.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX512Size64Radix2Complex64, complex64, size64<false, true>)
FFT_AMD64_CODELET(inverseAVX512Size64Radix2Complex64, complex64, size64<true, true>)

}  // namespace fft::amd64
