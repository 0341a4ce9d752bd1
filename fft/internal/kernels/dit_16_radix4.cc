// 16 points: two radix-4 passes, the input order built in.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit16(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(16, dst, src, twiddle, scratch)) return false;
  const T* x = src.data();
  // Pass 1: column j (inputs j, j + 4, j + 8, j + 12: the base-4 digit
  // reversal of 16) lands at 4j … 4j + 3. It reads all of src before work is
  // written, so any overlap of dst and src is safe.
  T stage[16];
  for (std::size_t j = 0; j < 4; ++j) {
    const std::array<T, 4> y = radix4Butterfly<Inverse>(x[j], x[j + 4], x[j + 8], x[j + 12]);
    for (std::size_t m = 0; m < 4; ++m) stage[4 * j + m] = y[m];
  }
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  twiddledPass<Inverse, 16, 16>(work, stage, twiddle.data());
  copyToDst(dst.data(), work, 16);
  if constexpr (Inverse) scaleAll<16>(dst.data(), RealOf<T>(0.0625));
  return true;
}

}  // namespace

bool forwardDIT16Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit16<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit16<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT16Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                  Out<complex128> scratch) {
  return dit16<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                  Out<complex128> scratch) {
  return dit16<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
