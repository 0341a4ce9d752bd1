// The radix-8 ladder of complex64 (avx512_radix8.h) with eight values per
// vector: the first pass reads one input of eight octets per vector with
// single-value loads and transposes the butterflies' outputs so that each
// octet's eight values are stored together.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_radix8.h"

namespace fft::amd64 {
namespace {

struct Complex64Ladder {
  using T = complex64;
  using Real = float;
  using V = __m512;
  static constexpr std::int64_t Lanes = 8;
  static constexpr std::int64_t MinSize = 64;
  static constexpr float root2 = r8zRoot2f32;

  FFT_AVX512_INLINE static V quarterTurnMask(bool inverse) { return loadConst(inverse ? r8zNegEven : r8zNegOdd); }

  FFT_AVX512_INLINE static V gatherLeg(const T* leg, const std::int32_t* groups) {
    return gather(leg, groups[0], groups[1], groups[2], groups[3], groups[4], groups[5], groups[6], groups[7]);
  }

  FFT_AVX512_INLINE static void storeOctets(T* out, const V (&x)[8]) {
    V octet[8];
    transpose8x8(x, octet);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) store(out + 8 * i, octet[i]);
  }
};

}  // namespace

bool radix8AVX512Complex64(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen,
                           const complex64* twiddle, std::int64_t twiddleLen, complex64* scratch,
                           std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                           std::int64_t limit, bool inverse, float scale) {
  return radix8Ladder<Complex64Ladder>(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, groups,
                                       groupsLen, limit, inverse, scale);
}

}  // namespace fft::amd64
