// 64-point transform of complex128: the whole register transform of
// avx512_f64.h on the sixteen input vectors, every twiddle factor from
// constant tables.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f64.h"

namespace fft::amd64 {
namespace {

alignas(64) constexpr double negodd[8] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};
constexpr RegisterTransformTables tables = registerTransformTables(sixtyFourth64);

template <bool Inverse>
bool size64(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128*,
            std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(64, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  V v[16];
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) v[i] = load(src + 4 * i);
  transform64<Inverse>(v, tables, sixtyFourth64, loadConst(negodd));
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) store(dst + 4 * i, v[i]);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size64Radix4Complex128, complex128, size64<false>)
FFT_AMD64_CODELET(inverseAVX512Size64Radix4Complex128, complex128, size64<true>)

}  // namespace fft::amd64
