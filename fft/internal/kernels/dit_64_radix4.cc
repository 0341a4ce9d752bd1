// 64 points: three radix-4 passes, the first two into buffers of the call.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// 64 = 4^3: the permuted first pass writes stage1 and one middle pass of group size 16 writes
// stage2. The single 64-point group then reads stage2 and writes dst, or scratch when dst is src.
template <bool Inverse, class T>
bool dit64(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(64, dst, src, twiddle, scratch)) return false;
  // Unlike the larger members, the two buffers live in the call's own frame, not the thread's
  // working storage, so separate calls share no state.
  T stage1[64];  // 1 KiB at most: the call stack holds them
  T stage2[64];
  // ScaleInLastPass is false: the inverse scales all of dst by 1/64 after the copy.
  radix4Private<Inverse, 64, false>(dst, src, twiddle, scratch, bitrevSize64Radix4, "bitrevSize64Radix4", stage1,
                                    stage2);
  return true;
}

}  // namespace

// Entry points only choose direction and element type; false means a short view and no writes.
bool forwardDIT64Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit64<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT64Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return dit64<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT64Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                  Out<complex128> scratch) {
  return dit64<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT64Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                  Out<complex128> scratch) {
  return dit64<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
