// The radix-8 ladder of complex128 (avx512_radix8.h) with four values per
// vector: the first pass reads one input of four octets per vector with one
// 128-bit load each and transposes the butterflies' outputs in two 4 × 4
// blocks, so that each octet's eight values are stored together.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_radix8.h"

namespace fft::amd64 {
namespace {

struct Complex128Ladder {
  using T = complex128;
  using Real = double;
  using V = __m512d;
  static constexpr std::int64_t Lanes = 4;
  static constexpr std::int64_t MinSize = 32;
  static constexpr double root2 = r8eRoot2f64;

  FFT_AVX512_INLINE static V quarterTurnMask(bool inverse) { return loadConst(inverse ? r8eNegEven : r8eNegOdd); }

  FFT_AVX512_INLINE static V gatherLeg(const T* leg, const std::int32_t* groups) {
    return gather(leg, groups[0], groups[1], groups[2], groups[3]);
  }

  // Two 4 × 4 blocks: octet i's first four values end in x[i], its last
  // four in x[4 + i].
  FFT_AVX512_INLINE static void storeOctets(T* out, V (&x)[8]) {
    transposeChunks(x[0], x[1], x[2], x[3]);
    transposeChunks(x[4], x[5], x[6], x[7]);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      store(out + 8 * i, x[i]);
      store(out + 8 * i + 4, x[4 + i]);
    }
  }
};

}  // namespace

bool radix8AVX512Complex128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen,
                            const complex128* twiddle, std::int64_t twiddleLen, complex128* scratch,
                            std::int64_t scratchLen, const std::int32_t* groups, std::int64_t groupsLen,
                            std::int64_t limit, bool inverse, double scale) {
  return radix8Ladder<Complex128Ladder>(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, groups,
                                        groupsLen, limit, inverse, scale);
}

}  // namespace fft::amd64
