// The variable-size radix-8 kernel of complex128: two octets per first-pass
// step with 16-byte loads (AVX and FMA only), two values of k per later step.
#include "fft/internal/asm/amd64/avx2_radix8.h"

namespace fft::amd64 {

bool radix8Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                      const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                      std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                      std::int64_t limit, bool inverse, double scale) {
  return radix8(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, groups, groupsLen, limit, inverse,
                scale);
}

}  // namespace fft::amd64
