// The recursive split-radix transform. A window of N ≥ 8 points is computed
// from three sub-transforms written straight into it (the even samples into
// the first half, the samples 1 and 3 mod 4 into the two last quarters) and
// then combined in place. The recursion nests about log2 n calls deep along
// the even branch, each frame a handful of words, so it is safe on the small
// stacks of host threads. One template serves both element types and
// directions: the complex128 forms are the same steps in double precision.
#include <algorithm>

#include "fft/internal/kernels/codelet_ops.h"
#include "fft/internal/kernels/split_radix.h"
#include "fft/internal/math/permutation.h"

namespace fft::kernels {
namespace {

// Windows below this size are computed directly.
constexpr std::size_t splitRadixMinRecurse = 8;

// The transform of the N = len(dst) samples src[j·stride] into dst. step is
// the twiddle stride of this window size; twiddle is the whole table.
template <bool Inverse, class T>
void splitRadixRecurse(std::span<T> dst, std::span<const T> src, std::size_t stride, std::size_t step,
                       std::span<const T> twiddle) {
  const std::size_t size = dst.size();
  const auto x = [&](std::size_t j) { return src[j * stride]; };
  if (size < splitRadixMinRecurse) {
    switch (size) {
      case 1:
        dst[0] = x(0);
        return;
      case 2:
        dst[0] = math::Add(x(0), x(1));
        dst[1] = math::Sub(x(0), x(1));
        return;
      case 4: {
        const T s = math::Add(x(0), x(2)), p = math::Sub(x(0), x(2));
        const T q = math::Add(x(1), x(3));
        const T r = quarterTurn<Inverse>(math::Sub(x(1), x(3)));
        dst[0] = math::Add(s, q);
        dst[1] = math::Add(p, r);
        dst[2] = math::Sub(s, q);
        dst[3] = math::Sub(p, r);
        return;
      }
      default:
        return;  // the entry points pass powers of two only
    }
  }

  const std::size_t half = size >> 1;
  const std::size_t quarter = size >> 2;
  splitRadixRecurse<Inverse>(dst.first(half), src, 2 * stride, 2 * step, twiddle);
  splitRadixRecurse<Inverse>(dst.subspan(half, quarter), src.subspan(stride), 4 * stride, 4 * step, twiddle);
  splitRadixRecurse<Inverse>(dst.subspan(half + quarter, quarter), src.subspan(3 * stride), 4 * stride, 4 * step,
                             twiddle);

  // Combine in place: U in the first half, Z and Z′ in the two last quarters.
  // Each k reads its four elements before writing them. k = 0 multiplies by
  // nothing: twiddle[0] is never read.
  T* v = dst.data();
  T* z = v + half;
  T* zp = z + quarter;
  for (std::size_t k = 0; k < quarter; ++k) {
    T a = z[k];
    T b = zp[k];
    if (k != 0) {
      T w1 = twiddle[k * step];
      T w3 = twiddle[3 * k * step];
      if constexpr (Inverse) {
        w1 = math::Conj(w1);
        w3 = math::Conj(w3);
      }
      a = math::Mul(w1, a);
      b = math::Mul(w3, b);
    }
    const T t1 = math::Add(a, b);
    const T t2 = quarterTurn<Inverse>(math::Sub(a, b));
    const T e0 = v[k];
    const T e1 = v[k + quarter];
    v[k] = math::Add(e0, t1);
    v[k + half] = math::Sub(e0, t1);
    v[k + quarter] = math::Add(e1, t2);
    v[k + half + quarter] = math::Sub(e1, t2);
  }
}

template <bool Inverse, class T>
bool splitRadix(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  const std::size_t n = src.size();
  if (n == 0) return true;
  // scratch must hold n elements even out of place.
  if (dst.size() < n || twiddle.size() < n || scratch.size() < n || !math::IsPowerOf2(static_cast<std::int64_t>(n))) {
    return false;
  }
  const bool same = sameSlice(dst, src);
  const std::span<T> work = same ? scratch.first(n) : dst.first(n);
  splitRadixRecurse<Inverse>(work, src.first(n), 1, twiddle.size() / n, twiddle);
  if constexpr (Inverse) {
    // Reads work and writes dst, so in place it is also the copy back;
    // scratch then keeps the unscaled result.
    const math::RealOf<T> scale = math::RealOf<T>(1) / static_cast<math::RealOf<T>>(n);
    for (std::size_t i = 0; i < n; ++i) dst[i] = math::Scale(scale, work[i]);
  } else if (same) {
    std::copy_n(work.data(), n, dst.data());
  }
  return true;
}

}  // namespace

bool ForwardSplitRadixComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return splitRadix<false>(dst, src, twiddle, scratch);
}

bool InverseSplitRadixComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return splitRadix<true>(dst, src, twiddle, scratch);
}

bool ForwardSplitRadixComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return splitRadix<false>(dst, src, twiddle, scratch);
}

bool InverseSplitRadixComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return splitRadix<true>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
