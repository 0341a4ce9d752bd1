// 4 points: one radix-4 butterfly.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit4(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(4, dst, src, twiddle, scratch)) return false;
  // All four inputs are read before anything is stored.
  std::array<T, 4> y = radix4Butterfly<Inverse>(src[0], src[1], src[2], src[3]);
  if constexpr (Inverse) {
    // A full complex product by 1/4 + 0i, unlike the per-part scaling of the
    // larger members: an infinite part makes the other part NaN.
    const T quarter{RealOf<T>(0.25), 0};
    for (T& v : y) v = math::Mul(v, quarter);
  }
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  for (std::size_t k = 0; k < 4; ++k) work[k] = y[k];
  copyToDst(dst.data(), work, 4);
  return true;
}

}  // namespace

bool forwardDIT4Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit4<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT4Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit4<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT4Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                 Out<complex128> scratch) {
  return dit4<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT4Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                 Out<complex128> scratch) {
  return dit4<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
