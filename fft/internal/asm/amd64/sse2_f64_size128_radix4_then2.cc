// 128-point transform of complex128 named radix 4 then 2: despite the name, radix-2
// passes on bit-reversed input after a fused 4-point first pass.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size128Radix4Then2Complex128, complex128, radix2Indexed<128, true, false, oneTwentyEighth64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size128Radix4Then2Complex128, complex128, radix2Indexed<128, true, true, oneTwentyEighth64>)

}  // namespace fft::amd64
