// 32-point radix-4-then-2 transform of complex128; the inverse scales its work
// buffer before the copy to dst.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {

FFT_AMD64_INDEXED_CODELET(forwardSSE2Size32Radix4Then2Complex128, complex128, radix4<32, true, false, thirtySecond64>)
FFT_AMD64_INDEXED_CODELET(inverseSSE2Size32Radix4Then2Complex128, complex128,
                          radix4<32, true, true, thirtySecond64, Scaling::InWork>)

}  // namespace fft::amd64
