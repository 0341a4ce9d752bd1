// The variable-size radix-8 kernel of complex64: four octets per first-pass
// step through hardware gathers, four values of k per later step.
#include "fft/internal/asm/amd64/avx2_radix8.h"

namespace fft::amd64 {

bool radix8Complex64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                     const complex64* twiddle, std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen,
                     const std::int32_t* groups, std::int64_t groupsLen, std::int64_t limit, bool inverse,
                     float scale) {
  return radix8(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, groups, groupsLen, limit, inverse,
                scale);
}

}  // namespace fft::amd64
