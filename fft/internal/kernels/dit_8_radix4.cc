// 8 points, mixed radix 4/2: two 4-point transforms and a radix-2 join.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {

using ditpass::In;
using ditpass::Out;

// Forwards to ditpass::dit8, which reads only twiddle[1 … 3] yet still refuses a twiddle view
// shorter than 8.
bool forwardDIT8Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return ditpass::dit8<false, complex64>(dst, src, twiddle, scratch);
}
// The inverse applies 1/8 to dst after the copy, so when run in place scratch keeps the unscaled
// result.
bool inverseDIT8Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle, Out<complex64> scratch) {
  return ditpass::dit8<true, complex64>(dst, src, twiddle, scratch);
}
// The complex128 pair runs the same template at the wider type, with the same operation order.
bool forwardDIT8Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                 Out<complex128> scratch) {
  return ditpass::dit8<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT8Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                 Out<complex128> scratch) {
  return ditpass::dit8<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
