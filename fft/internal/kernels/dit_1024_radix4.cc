// 1024 points: five radix-4 passes; all but the last run in the thread's
// working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// Refuses, writing nothing, when any view is shorter than 1024. Otherwise radix4Private runs the
// five passes, given the bit-reversal table of 1024 with its name.
template <bool Inverse, class T>
bool dit1024(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(1024, dst, src, twiddle, scratch)) return false;
  // The two buffers the passes before the last alternate between.
  const PingPong<T, 1024> buffers = pingPongBuffers<T, 1024>();
  radix4Private<Inverse, 1024, false>(dst, src, twiddle, scratch, bitrevSize1024Radix4, "bitrevSize1024Radix4",
                                      buffers.a, buffers.b);
  return true;
}

}  // namespace

// Entry points for each direction and precision, each only forwarding to dit1024 with its
// direction and element type.
bool forwardDIT1024Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                   Out<complex64> scratch) {
  return dit1024<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT1024Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                   Out<complex64> scratch) {
  return dit1024<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT1024Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                    Out<complex128> scratch) {
  return dit1024<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT1024Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                    Out<complex128> scratch) {
  return dit1024<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
