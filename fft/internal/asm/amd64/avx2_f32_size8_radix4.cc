// 8-point transform of complex64, scheme radix4: E and O as 4-point transforms
// of the even and odd inputs, t_2 with separately rounded products, through the
// work buffer.
#include "fft/internal/asm/amd64/avx2_size8.h"

namespace fft::amd64 {

FFT_AMD64_CODELET(forwardAVX2Size8Radix4Complex64, complex64, size8<Size8Scheme::Radix4, false>)
FFT_AMD64_CODELET(inverseAVX2Size8Radix4Complex64, complex64, size8<Size8Scheme::Radix4, true>)

}  // namespace fft::amd64
