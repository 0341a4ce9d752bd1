// The variable-size radix-4 kernel of complex128: two groups per first-pass
// step through paired 16-byte loads, two values of k per later step.
#include "fft/internal/asm/amd64/avx2_radix4.h"

namespace fft::amd64 {

bool radix4Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                      const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                      std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                      std::int64_t limit, bool inverse, bool fused, double scale) {
  return radix4(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, groups, groupsLen, limit, inverse,
                fused, scale);
}

}  // namespace fft::amd64
