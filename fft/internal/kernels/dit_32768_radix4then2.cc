// 32768 points, radix 4 then 2: seven radix-4 passes and the radix-2 join,
// alternating between scratch and dst so that the last lands in dst.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit32768(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  constexpr std::size_t N = 32768;
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  const std::int64_t* const perm = permutationTable(bitrevSize32768Radix4Then2, N, "bitrevSize32768Radix4Then2").data();
  // The first pass reads all of src into scratch, so dst may be src without a
  // test; six radix-4 passes end in scratch and the join writes dst.
  firstPass<Inverse, N>(scratch.data(), src.data(), perm);
  const T* last = middlePasses<Inverse, N, 16, N>(scratch.data(), dst.data(), twiddle.data());
  radix2Pass<Inverse, N>(dst.data(), last, twiddle.data());
  if constexpr (Inverse) scaleAll<N>(dst.data(), RealOf<T>(1) / RealOf<T>(N));
  return true;
}

}  // namespace

bool forwardDIT32768Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                         Out<complex64> scratch) {
  return dit32768<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT32768Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                         Out<complex64> scratch) {
  return dit32768<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT32768Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                          Out<complex128> scratch) {
  return dit32768<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT32768Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                          Out<complex128> scratch) {
  return dit32768<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
