// 512 points, radix 4 then 2: four radix-4 passes and the radix-2 join; all but the join
// run in the thread's working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// 512 = 2·4^4: the permuted first pass writes buffers.a and middle passes of group size 16, 64 and
// 256 go a→b→a→b. The last of these leaves two 256-point groups, one per half, and the radix-2
// join then reads b.
template <bool Inverse, class T>
bool dit512(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(512, dst, src, twiddle, scratch)) return false;
  const PingPong<T, 512> buffers = pingPongBuffers<T, 512>();
  // The join multiplies the upper half by twiddle[j], j < 256, and writes work (dst, or scratch
  // when dst is src); the inverse then scales all 512 outputs in dst by 1/512.
  radix4Then2Private<Inverse, 512>(dst, src, twiddle, scratch, bitrevSize512Radix4Then2, "bitrevSize512Radix4Then2",
                                   buffers.a, buffers.b);
  return true;
}

}  // namespace

// The four entry points fix direction and element type only; each returns false without writing
// when a view is shorter than 512.
bool forwardDIT512Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit512<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT512Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit512<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT512Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit512<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT512Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit512<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
