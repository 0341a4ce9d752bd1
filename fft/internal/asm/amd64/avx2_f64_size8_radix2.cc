// 8-point transform of complex128, scheme radix2: three radix-2 stages on the
// bit-reversed order, W_2 multiplied in the second.
#include "fft/internal/asm/amd64/avx2_size8.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size8Radix2Complex128, complex128, size8<Size8Scheme::Radix2, false>)
FFT_AMD64_CODELET(inverseAVX2Size8Radix2Complex128, complex128, size8<Size8Scheme::Radix2, true>)

}  // namespace fft::amd64
