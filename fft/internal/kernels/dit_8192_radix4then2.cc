// 8192 points, radix 4 then 2: six radix-4 passes, the two halves as independent
// 4096-point transforms, and the radix-2 join; all but the join
// run in the thread's working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// 8192 = 2·4^6: the permuted first pass writes buffers.a, and middle passes of group size 16, 64,
// 256, 1024 and 4096 alternate a→b→a→b→a→b. That leaves the two 4096-point halves finished in b
// for the radix-2 join.
template <bool Inverse, class T>
bool dit8192(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(8192, dst, src, twiddle, scratch)) return false;
  const PingPong<T, 8192> buffers = pingPongBuffers<T, 8192>();
  // In the 4096 pass the stride is 8192/4096 = 2, so leg j of each half takes twiddle[2j],
  // twiddle[4j] and twiddle[6j]. The join then reads twiddle[j] for j < 4096 and writes work, and
  // the inverse scales dst by 1/8192 after the copy.
  radix4Then2Private<Inverse, 8192>(dst, src, twiddle, scratch, bitrevSize8192Radix4Then2, "bitrevSize8192Radix4Then2",
                                    buffers.a, buffers.b);
  return true;
}

}  // namespace

// Each entry point fixes only direction and element type; false means some view was under 8192
// elements and nothing was written.
bool forwardDIT8192Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                        Out<complex64> scratch) {
  return dit8192<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT8192Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                        Out<complex64> scratch) {
  return dit8192<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT8192Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                         Out<complex128> scratch) {
  return dit8192<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT8192Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                         Out<complex128> scratch) {
  return dit8192<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
