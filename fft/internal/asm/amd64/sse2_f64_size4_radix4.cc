// 4-point transform of complex128: one 4-point transform F, straight to dst.
#include "fft/internal/asm/amd64/sse2_f64.h"

namespace fft::amd64 {
namespace {

// Needs no twiddles, scratch or table: those pointers go unnamed, and only their lengths reach the
// size check.
template <bool Inverse>
bool size4(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128*,
           std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  // On false, nothing has been read or written.
  if (!acceptsFixedSize(4, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  // All four values are in registers before the first store, so dst may be src itself.
  Vec u0 = load(src), u1 = load(src + 1), u2 = load(src + 2), u3 = load(src + 3);
  transform4<Inverse>(u0, u1, u2, u3);
  // Only the inverse scales, by quarter64, once after F.
  if constexpr (Inverse) {
    const Vec s = _mm_set1_pd(quarter64);
    u0 = _mm_mul_pd(u0, s);
    u1 = _mm_mul_pd(u1, s);
    u2 = _mm_mul_pd(u2, s);
    u3 = _mm_mul_pd(u3, s);
  }
  store(dst, u0);
  store(dst + 1, u1);
  store(dst + 2, u2);
  store(dst + 3, u3);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardSSE2Size4Radix4Complex128, complex128, size4<false>)
FFT_AMD64_CODELET(inverseSSE2Size4Radix4Complex128, complex128, size4<true>)

}  // namespace fft::amd64
