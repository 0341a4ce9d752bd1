// 128 points, radix 4 then 2: the input order built into the first pass, the
// passes alternating between scratch and dst.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit128(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(128, dst, src, twiddle, scratch)) return false;
  const T* const x = src.data();
  T* const s = scratch.data();
  T* const d = dst.data();
  // Pass 1: the group with source base 8q + e reads src[8q + e + 32m] and
  // writes scratch from 4q + 16·d(e), d(e) = e div 2 + 4·(e mod 2): the
  // positions of the radix-4-then-2 permutation of 128, without its table.
  // It reads all of src before dst is written, so dst may be src.
  for (std::size_t q = 0; q < 4; ++q) {
    for (std::size_t e = 0; e < 8; ++e) {
      const std::size_t base = 8 * q + e;
      const std::size_t at = 4 * q + 16 * (e / 2 + 4 * (e % 2));
      const std::array<T, 4> y = radix4Butterfly<Inverse>(x[base], x[base + 32], x[base + 64], x[base + 96]);
      for (std::size_t m = 0; m < 4; ++m) s[at + m] = y[m];
    }
  }
  twiddledPass<Inverse, 128, 16>(d, s, twiddle.data());
  twiddledPass<Inverse, 128, 64>(s, d, twiddle.data());
  radix2Pass<Inverse, 128>(d, s, twiddle.data());
  if constexpr (Inverse) scaleAll<128>(d, RealOf<T>(0.0078125));
  return true;
}

}  // namespace

bool forwardDIT128Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit128<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT128Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit128<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT128Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit128<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT128Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit128<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
