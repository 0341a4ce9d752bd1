// 4096 points: six radix-4 passes; all but the last run in the thread's
// working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// Six passes since 4096 = 4^6: the permuted first pass writes buffers.a. Middle passes of group
// size 16, 64, 256 and 1024 then alternate a→b→a→b→a. Last, the single 4096-point group writes
// dst, or scratch when dst is src.
template <bool Inverse, class T>
bool dit4096(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(4096, dst, src, twiddle, scratch)) return false;
  const PingPong<T, 4096> buffers = pingPongBuffers<T, 4096>();
  // ScaleInLastPass is false, so the inverse multiplies all of dst by 1/4096 after the copy
  // instead of inside the last pass.
  radix4Private<Inverse, 4096, false>(dst, src, twiddle, scratch, bitrevSize4096Radix4, "bitrevSize4096Radix4",
                                      buffers.a, buffers.b);
  return true;
}

}  // namespace

// Each entry point only fixes direction and element type; false means a view held fewer than 4096
// elements and nothing was written.
bool forwardDIT4096Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                   Out<complex64> scratch) {
  return dit4096<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT4096Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                   Out<complex64> scratch) {
  return dit4096<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT4096Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                    Out<complex128> scratch) {
  return dit4096<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT4096Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                    Out<complex128> scratch) {
  return dit4096<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
