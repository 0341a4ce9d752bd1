// 32-point transform of complex128: the even and the odd inputs separated by
// chunk shuffles, a 16-point 4 × 4 transform of each held in registers, then
// one radix-2 combine with twiddle[0 … 15].
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f64.h"

namespace fft::amd64 {
namespace {

alignas(64) constexpr double negImagPD512x32[8] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};

template <bool Inverse>
bool size32(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128* tw,
            std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(32, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  // Lane m of w[j − 1] is twiddle[2·j·m] = W16^(j·m).
  const Split w[3] = {split(gather(tw, 0, 2, 4, 6)), split(gather(tw, 0, 4, 8, 12)),
                      split(gather(tw, 0, 6, 12, 18))};
  V e[4], o[4];
#pragma GCC unroll 4
  for (int p = 0; p < 4; ++p) {
    const V a = load(src + 8 * p), b = load(src + 8 * p + 4);
    e[p] = chunks<0, 2, 0, 2>(a, b);
    o[p] = chunks<1, 3, 1, 3>(a, b);
  }
  const V negImag = loadConst(negImagPD512x32);
  transform16<Inverse>(e[0], e[1], e[2], e[3], w, negImag);
  transform16<Inverse>(o[0], o[1], o[2], o[3], w, negImag);
  const V s = broadcast(thirtySecond64);
#pragma GCC unroll 4
  for (int b = 0; b < 4; ++b) {
    const V t = twiddle<Inverse>(o[b], load(tw + 4 * b));
    V lo = add(e[b], t), hi = sub(e[b], t);
    if constexpr (Inverse) {
      lo = mul(lo, s);
      hi = mul(hi, s);
    }
    store(dst + 4 * b, lo);
    store(dst + 16 + 4 * b, hi);
  }
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size32Radix4Then2Complex128, complex128, size32<false>)
FFT_AMD64_CODELET(inverseAVX512Size32Radix4Then2Complex128, complex128, size32<true>)

}  // namespace fft::amd64
