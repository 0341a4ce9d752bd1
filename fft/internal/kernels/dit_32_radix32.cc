// 32 points straight from the definition: each bin a sum of 32 products,
// no butterflies and no permutation.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit32(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(32, dst, src, twiddle, scratch)) return false;
  const T* const x = src.data();
  const T* const tw = twiddle.data();
  // src is read for every bin, so in place the sums go to scratch first.
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  for (std::size_t k = 0; k < 32; ++k) {
    // Summed in ascending j, each product rounded before it is added: the
    // order fixes the bits.
    T sum{0, 0};
    for (std::size_t j = 0; j < 32; ++j) sum = math::Add(sum, math::Mul(x[j], directed<Inverse>(tw[(k * j) & 31])));
    work[k] = sum;
  }
  copyToDst(dst.data(), work, 32);
  if constexpr (Inverse) scaleAll<32>(dst.data(), RealOf<T>(0.03125));
  return true;
}

}  // namespace

bool forwardDIT32Radix32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit32<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit32<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT32Radix32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit32<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit32<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
