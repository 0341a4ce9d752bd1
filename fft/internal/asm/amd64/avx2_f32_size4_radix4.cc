// 4-point transform of complex64 in one 256-bit vector.
#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

template <bool Inverse>
bool size4(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64*,
           std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  // Any length check that fails returns false before src is read or dst is written; the twiddle
  // table is never read.
  if (!acceptsFixedSize(4, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  // All four inputs are loaded into one vector before the single store, so dst may equal src.
  __m256 y = transform4InVector<Inverse>(load4(src));
  // Only the inverse scales, once, after the transform.
  if constexpr (Inverse) y = scaleBy(y, quarter32);
  store4(dst, y);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX2Size4Radix4Complex64, complex64, size4<false>)
FFT_AMD64_CODELET(inverseAVX2Size4Radix4Complex64, complex64, size4<true>)

}  // namespace fft::amd64
