// 32 points, radix 4 then 2: a permuted gather, two radix-4 passes and the
// radix-2 join, all on the 32 values of the call.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

template <bool Inverse, class T>
bool dit32(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (dst.size() < 32 || src.size() < 32 || twiddle.size() < 32 || scratch.size() < 32) return false;
  const std::int64_t* const perm = permutationTable(bitrev32Radix4Then2, 32, "bitrev32Radix4Then2").data();
  const T* const x = src.data();
  const T* const tw = twiddle.data();
  // The passes run in place on v, which holds the gathered input: the work
  // array of this member, kept in the call until the result is stored.
  T v[32];
  for (std::size_t i = 0; i < 32; ++i) v[i] = x[permutedIndex<32>(perm, i)];

  // Pass 1: groups of four consecutive values, no twiddles.
  for (std::size_t b = 0; b < 32; b += 4) {
    const std::array<T, 4> y = radix4Butterfly<Inverse>(v[b], v[b + 1], v[b + 2], v[b + 3]);
    for (std::size_t m = 0; m < 4; ++m) v[b + m] = y[m];
  }

  // Pass 2: two blocks of 16 at span 4, factors twiddle[2j], [4j], [6j]. The
  // j = 0 butterfly forms no product, so twiddle[0] is not read here.
  const T w[3][3] = {
      {directed<Inverse>(tw[2]), directed<Inverse>(tw[4]), directed<Inverse>(tw[6])},
      {directed<Inverse>(tw[4]), directed<Inverse>(tw[8]), directed<Inverse>(tw[12])},
      {directed<Inverse>(tw[6]), directed<Inverse>(tw[12]), directed<Inverse>(tw[18])},
  };
  for (std::size_t b = 0; b < 32; b += 16) {
    const std::array<T, 4> y0 = radix4Butterfly<Inverse>(v[b], v[b + 4], v[b + 8], v[b + 12]);
    for (std::size_t m = 0; m < 4; ++m) v[b + 4 * m] = y0[m];
    for (std::size_t j = 1; j < 4; ++j) {
      const std::size_t i = b + j;
      const T a0 = v[i];
      const T a1 = math::Mul(v[i + 4], w[j - 1][0]);
      const T a2 = math::Mul(v[i + 8], w[j - 1][1]);
      const T a3 = math::Mul(v[i + 12], w[j - 1][2]);
      // j = 3 goes through the shared element-type-generic pair; its results
      // are those of the typed body.
      const std::array<T, 4> y = j < 3     ? radix4Butterfly<Inverse>(a0, a1, a2, a3)
                                 : Inverse ? butterfly4Inverse(a0, a1, a2, a3)
                                           : butterfly4Forward(a0, a1, a2, a3);
      for (std::size_t m = 0; m < 4; ++m) v[i + 4 * m] = y[m];
    }
  }

  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  radix2Pass<Inverse, 32>(work, v, tw);
  copyToDst(dst.data(), work, 32);
  if constexpr (Inverse) scaleAll<32>(dst.data(), RealOf<T>(0.03125));
  return true;
}

}  // namespace

bool forwardDIT32Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                      Out<complex64> scratch) {
  return dit32<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix4Then2Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                      Out<complex64> scratch) {
  return dit32<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT32Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                       Out<complex128> scratch) {
  return dit32<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix4Then2Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                       Out<complex128> scratch) {
  return dit32<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
