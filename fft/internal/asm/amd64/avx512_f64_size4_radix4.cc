// 4-point transform of complex128 in one vector, without fused operations:
// (x0, x0, x1, x1) + (x2, −x2, x3, −x3) gives a = (x0 ± x2, x1 ± x3), then
// (a0, a1, a0, a1) plus (a2, a3, a2, a3) with lanes 1 and 3 quarter-turned and
// lane 2 negated by one sign mask.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// Sign bits of chunks 1 and 3.
alignas(64) constexpr double zneg4L13[8] = {0.0, 0.0, -0.0, -0.0, 0.0, 0.0, -0.0, -0.0};
// Applied after the parts of chunks 1 and 3 are exchanged: forward
// (a2, −i·a3, −a2, +i·a3), inverse (a2, +i·a3, −a2, −i·a3).
alignas(64) constexpr double zsign4F[8] = {0.0, 0.0, 0.0, -0.0, -0.0, -0.0, -0.0, 0.0};
alignas(64) constexpr double zsign4I[8] = {0.0, 0.0, -0.0, 0.0, -0.0, -0.0, 0.0, -0.0};

template <bool Inverse>
bool size4(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128*,
           std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(4, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m512d z = load(src);
  const __m512d a = add(chunks<0, 0, 1, 1>(z, z), xorBits(chunks<2, 2, 3, 3>(z, z), loadConst(zneg4L13)));
  const __m512d p = chunks<0, 1, 0, 1>(a, a);
  // Chunks 1 and 3 with their parts exchanged, 0 and 2 as they are.
  const __m512d q = xorBits(_mm512_permute_pd(chunks<2, 3, 2, 3>(a, a), 0x66), loadConst(Inverse ? zsign4I : zsign4F));
  __m512d out = add(p, q);
  if constexpr (Inverse) out = mul(out, broadcast(quarter64));
  store(dst, out);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size4Radix4Complex128, complex128, size4<false>)
FFT_AMD64_CODELET(inverseAVX512Size4Radix4Complex128, complex128, size4<true>)

}  // namespace fft::amd64
