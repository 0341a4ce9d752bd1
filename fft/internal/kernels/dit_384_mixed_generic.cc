/*
 * Computes the 384-point transform portably as three 128-point radix-2 transforms followed by a
 * radix-3 join. dit384 splits the input by index modulo 3 into rows of scratch. It transforms each
 * row into the matching row of dst with the 128-point codelets, using a twiddle table taken from
 * the 384-point one. It then combines the three rows in place in dst. The inverse uses the inverse
 * codelets and butterflies and scales by 1/3 at the end.
 */
#include "fft/internal/kernels/dit_384_mixed_generic.h"

#include <array>
#include <cstddef>
#include <type_traits>

#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/kernels/codelet_ops.h"
#include "fft/internal/kernels/radix2.h"

namespace fft::kernels {
namespace {

constexpr std::size_t size = 384;
constexpr std::size_t row = 128;

template <class T, bool Inverse>
bool dit384(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr bool single = std::is_same_v<T, complex64>;
  // Each view must hold 384 values; longer views are read or written only up to index 383.
  if (dst.size() < size || src.size() < size || twiddle.size() < size || scratch.size() < size) return false;
  // Row r of scratch: x[3m + r]. W_128^k = W_384^(3k), taken from the table.
  for (std::size_t m = 0; m < row; ++m) {
    scratch[m] = src[3 * m];
    scratch[row + m] = src[3 * m + 1];
    scratch[2 * row + m] = src[3 * m + 2];
  }
  std::array<T, row> sub;
  // The largest index read is twiddle[381], at k = 127. The same sub table serves both directions.
  for (std::size_t k = 0; k < row; ++k) sub[k] = twiddle[3 * k];
  // Row r of scratch into row r of dst. Out of place, the 128-point codelets
  // never write their scratch; they are given views no other argument
  // overlaps: dst's last row for the first, then the spent first input row.
  for (std::size_t r = 0; r < 3; ++r) {
    const std::span<T> out = dst.subspan(r * row, row);
    const std::span<const T> in = scratch.subspan(r * row, row);
    // spare never overlaps out or in: r = 0 writes dst row 0 and borrows dst row 2, which r = 2
    // later overwrites with its own result.
    const std::span<T> spare = r == 0 ? dst.subspan(2 * row, row) : scratch.first(row);
    bool ok;
    if constexpr (single) {
      ok = Inverse ? inverseDIT128Radix2Complex64(out, in, sub, spare) : forwardDIT128Radix2Complex64(out, in, sub, spare);
    } else {
      ok = Inverse ? inverseDIT128Radix2Complex128(out, in, sub, spare)
                   : forwardDIT128Radix2Complex128(out, in, sub, spare);
    }
    // A refused sub-transform ends the call with false, with dst possibly holding rows already
    // written.
    if (!ok) return false;
  }
  // X[k + 128·q] = Σ_r W_3^(rq)·W_384^(rk)·Y_r[k]; the inverse with the
  // conjugate factors, then 1/3.
  using R = math::RealOf<T>;
  const R third = R(1) / R(3);
  for (std::size_t k = 0; k < row; ++k) {
    const T a0 = dst[k];
    // At k = 127, this reads twiddle[127] and twiddle[254].
    const T a1 = math::Mul(dst[row + k], directed<Inverse>(twiddle[k]));
    const T a2 = math::Mul(dst[2 * row + k], directed<Inverse>(twiddle[2 * k]));
    std::array<T, 3> y;
    if constexpr (single) {
      y = Inverse ? Butterfly3InverseComplex64(a0, a1, a2) : Butterfly3ForwardComplex64(a0, a1, a2);
    } else {
      y = Inverse ? Butterfly3InverseComplex128(a0, a1, a2) : Butterfly3ForwardComplex128(a0, a1, a2);
    }
    // Each k reads dst[k], dst[128 + k] and dst[256 + k] before writing those same three, so the
    // join needs no extra buffer.
    for (std::size_t q = 0; q < 3; ++q) dst[k + q * row] = Inverse ? math::Scale(third, y[q]) : y[q];
  }
  return true;
}

}  // namespace

// These four wrappers only fix the element type and direction of dit384.
bool forwardDIT384MixedGenericComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                        std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit384<complex64, false>(dst, src, twiddle, scratch);
}

bool inverseDIT384MixedGenericComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                        std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit384<complex64, true>(dst, src, twiddle, scratch);
}

bool forwardDIT384MixedGenericComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                         std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit384<complex128, false>(dst, src, twiddle, scratch);
}

bool inverseDIT384MixedGenericComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                         std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit384<complex128, true>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
