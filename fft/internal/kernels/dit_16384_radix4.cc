// 16384 points: seven radix-4 passes, the inverse's 1/n folded into the last.
// Single precision runs the first six in the thread's working storage; double
// precision alternates between dst and scratch instead.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit16384(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  constexpr std::size_t N = 16384;
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  if constexpr (std::is_same_v<T, complex64>) {
    const PingPong<T, N> buffers = pingPongBuffers<T, N>();
    radix4Private<Inverse, N, true>(dst, src, twiddle, scratch, bitrevSize16384Radix4, "bitrevSize16384Radix4",
                                    buffers.a, buffers.b);
  } else {
    // A is work and B the other of dst and scratch; the first pass writes A
    // and an odd number of middle passes leaves the last one in B. dst is
    // written from the first pass on, so dst and src must be the same array
    // or disjoint.
    const std::int64_t* const perm = permutationTable(bitrevSize16384Radix4, N, "bitrevSize16384Radix4").data();
    const bool inPlace = sameStart(dst, src);
    T* const a = inPlace ? scratch.data() : dst.data();
    T* const b = inPlace ? dst.data() : scratch.data();
    radix4Passes<Inverse, N, true>(a, a, b, src.data(), perm, twiddle.data());
    copyToDst(dst.data(), a, N);
  }
  return true;
}

}  // namespace

bool forwardDIT16384Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                    Out<complex64> scratch) {
  return dit16384<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT16384Radix4Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                    Out<complex64> scratch) {
  return dit16384<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT16384Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                     Out<complex128> scratch) {
  return dit16384<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT16384Radix4Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                     Out<complex128> scratch) {
  return dit16384<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
