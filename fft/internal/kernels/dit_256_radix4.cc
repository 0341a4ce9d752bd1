// 256 points: four radix-4 passes; all but the last run in the thread's
// working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// The only check is the length test: each of the four views must hold 256 values, and a shorter
// one returns false before anything is read or written.
template <bool Inverse, class T>
bool dit256(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(256, dst, src, twiddle, scratch)) return false;
  // The buffers come from pingPongBuffers at each call. radix4Private takes them as its two
  // working arrays a and b, along with the 256-point permutation table and its name, the same way
  // the 16384-point single-precision path calls it.
  const PingPong<T, 256> buffers = pingPongBuffers<T, 256>();
  radix4Private<Inverse, 256, false>(dst, src, twiddle, scratch, bitrevSize256Radix4, "bitrevSize256Radix4", buffers.a,
                                     buffers.b);
  return true;
}

}  // namespace

// These four wrappers only fix the direction (the Inverse flag) and the precision, so every entry
// point shares the one body of dit256.
bool forwardDIT256Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit256<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT256Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit256<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT256Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit256<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT256Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit256<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
