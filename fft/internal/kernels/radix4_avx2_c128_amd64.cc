// The complex128 members of the variable-size AVX2 radix-4 codelets.
#include "fft/internal/kernels/radix4_avx2_amd64.h"

namespace fft::kernels {

using fftypes::complex128;

// Table entries for n: n + 4 when radix4AVX2SizeOK accepts n, else 0, so a result of 0 also means
// the size is refused.
std::int64_t twiddleSizeRadix4AVX2Complex128(std::int64_t n) { return radix4AVX2SizeOK(n) ? n + 4 : 0; }

void prepareTwiddleRadix4AVX2Complex128(std::int64_t n, bool inverse, std::span<complex128> dst) {
  // Hands n, the direction and dst straight to prepareRadix4AVX2Table; nothing is checked here.
  prepareRadix4AVX2Table(n, inverse, dst);
}


bool forwardRadix4AVX2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  // The first flag is the direction, true only in the inverse entry points; the second is true
  // only in the Fused ones, so the four front-ends cover each pair of flags once.
  return runRadix4AVX2<complex128>(dst, src, twiddle, scratch, false, false);
}

bool inverseRadix4AVX2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return runRadix4AVX2<complex128>(dst, src, twiddle, scratch, true, false);
}

bool forwardRadix4AVX2FusedComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                      std::span<const complex128> twiddle, std::span<complex128> scratch) {
  // Same shared runner as the unfused forward codelet, differing only in the second flag.
  return runRadix4AVX2<complex128>(dst, src, twiddle, scratch, false, true);
}

bool inverseRadix4AVX2FusedComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                      std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return runRadix4AVX2<complex128>(dst, src, twiddle, scratch, true, true);
}

}  // namespace fft::kernels
