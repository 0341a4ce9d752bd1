// 256-point transform of complex64 (avx512_f32_radix8_then2.h): the input is
// permuted into the work buffer (dst, or scratch when dst is src), the
// 128-point transforms of the even and of the odd inputs run one after the
// other, and a last radix-2 stage with twiddle[0 … 127] writes dst.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f32_radix8_then2.h"

namespace fft::amd64 {
namespace {

template <bool Inverse>
bool size256(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
             std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(256, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  complex64* work = dst == src ? scratch : dst;
  // Afterwards work position p holds x[rev8(p)].
#pragma GCC unroll 4
  for (int b = 0; b < 4; ++b) {
    __m512 col[8];
    loadBitReversedBlock<256>(src, b, col);
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) store(work + 8 * reverseBits(8 * b + j, 5), col[j]);
  }
  __m512 r[16];
  // E: the transform of the even inputs, back to work slots 0 … 15.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) r[i] = load(work + 8 * i);
  transform128<Inverse>(r, avx512f32Radix8W128.v);
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) store(work + 8 * i, r[i]);
  // O: the odd inputs' transform stays in registers.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) r[i] = load(work + 128 + 8 * i);
  transform128<Inverse>(r, avx512f32Radix8W128.v);
  // Work slot s is read before dst slots s and s + 16 are written.
  const __m512 scale = broadcast(twoFiftySixth32);
#pragma GCC unroll 16
  for (int s = 0; s < 16; ++s) {
    __m512 e = load(work + 8 * s);
    butterfly<Inverse>(e, r[s], splitAt(tw + 8 * s));
    if constexpr (Inverse) {
      e = mul(e, scale);
      r[s] = mul(r[s], scale);
    }
    store(dst + 8 * s, e);
    store(dst + 128 + 8 * s, r[s]);
  }
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size256Radix8Then2Complex64, complex64, size256<false>)
FFT_AMD64_CODELET(inverseAVX512Size256Radix8Then2Complex64, complex64, size256<true>)

}  // namespace fft::amd64
