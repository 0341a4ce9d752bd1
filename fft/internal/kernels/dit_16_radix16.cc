// 16 points as one permuted gather, one straight-line 16-point kernel and one
// store; twiddle and scratch are never read or written.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/fft16.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit16(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(16, dst, src, twiddle, scratch)) return false;
  const std::int64_t* const perm = permutationTable(bitrevSize16Radix2, 16, "bitrevSize16Radix2").data();
  std::array<T, 16> v;
  for (std::size_t j = 0; j < 16; ++j) v[j] = src[permutedIndex<16>(perm, j)];
  // All sixteen inputs are read before the first output is written.
  const std::array<T, 16> r = fft16<Inverse>(v);
  for (std::size_t k = 0; k < 16; ++k) dst[k] = Inverse ? math::Scale(RealOf<T>(0.0625), r[k]) : r[k];
  return true;
}

}  // namespace

bool forwardDIT16Radix16Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit16<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix16Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit16<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT16Radix16Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit16<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix16Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit16<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
