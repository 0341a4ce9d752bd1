// 16-point transform of complex128 as 4 × 4: a radix-4 butterfly over the
// four input vectors, an in-register transpose, the products by W16^(j·m)
// taken from the twiddle argument, and a second radix-4 butterfly, leaving
// the outputs in natural order.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f64.h"

namespace fft::amd64 {
namespace {

alignas(64) constexpr double negImagPD512x16[8] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};

template <bool Inverse>
bool size16(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128* tw,
            std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(16, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const Split w[3] = {split(load(tw)), split(gather(tw, 0, 2, 4, 6)), split(gather(tw, 0, 3, 6, 9))};
  V r0 = load(src), r1 = load(src + 4), r2 = load(src + 8), r3 = load(src + 12);
  transform16<Inverse>(r0, r1, r2, r3, w, loadConst(negImagPD512x16));
  if constexpr (Inverse) {
    const V s = broadcast(sixteenth64);
    r0 = mul(r0, s);
    r1 = mul(r1, s);
    r2 = mul(r2, s);
    r3 = mul(r3, s);
  }
  store(dst, r0);
  store(dst + 4, r1);
  store(dst + 8, r2);
  store(dst + 12, r3);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size16Radix4Complex128, complex128, size16<false>)
FFT_AMD64_CODELET(inverseAVX512Size16Radix4Complex128, complex128, size16<true>)

}  // namespace fft::amd64
