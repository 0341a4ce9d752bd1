// 65536 points: eight radix-4 passes alternating between scratch and dst,
// the inverse's 1/n folded into the last.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit65536(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  constexpr std::size_t N = 65536;
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  // The first pass reads all of src into scratch, so dst may be src without a
  // test; six middle passes end in scratch and the last lands in dst.
  radix4Passes<Inverse, N, true>(dst.data(), scratch.data(), dst.data(), src.data(),
                                 permutationTable(bitrevSize65536Radix4, N, "bitrevSize65536Radix4").data(),
                                 twiddle.data());
  return true;
}

}  // namespace

bool forwardDIT65536Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                    Out<complex64> scratch) {
  return dit65536<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT65536Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                    Out<complex64> scratch) {
  return dit65536<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT65536Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                     Out<complex128> scratch) {
  return dit65536<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT65536Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                     Out<complex128> scratch) {
  return dit65536<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
