// 128-point transform of complex64 (avx512_f32_radix8_then2.h), held in
// sixteen vector registers from the first load to the last store; only the
// last stage reads the twiddle argument.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f32_radix8_then2.h"

namespace fft::amd64 {
namespace {

template <bool Inverse>
bool size128(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
             std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(128, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  __m512 r[16];
#pragma GCC unroll 2
  for (int b = 0; b < 2; ++b) {
    __m512 col[8];
    loadBitReversedBlock<128>(src, b, col);
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) r[reverseBits(8 * b + j, 4)] = col[j];
  }
  transform128<Inverse>(r, tw);
  const __m512 s = broadcast(oneTwentyEighth32);
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) store(dst + 8 * i, Inverse ? mul(r[i], s) : r[i]);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size128Radix8Then2Complex64, complex64, size128<false>)
FFT_AMD64_CODELET(inverseAVX512Size128Radix8Then2Complex64, complex64, size128<true>)

}  // namespace fft::amd64
