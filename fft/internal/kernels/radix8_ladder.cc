// The portable radix-8 ladder, decimation in time: a first pass that gathers
// the input through the group-start lists, twiddled radix-8 passes and a
// closing radix-2 or radix-4 pass, all reading the ladder's own prepared table
// of the codelet's direction (never conjugated). The complex128 forms are the
// same steps in double precision: one template serves both element types.
#include <algorithm>
#include <array>
#include <type_traits>

#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/kernels/codelet_ops.h"
#include "fft/internal/kernels/radix8_ladder.h"

namespace fft::kernels {
namespace {

// The ladder's 8-point kernel is the radix-8 butterfly, √2/2 rounded to the
// element's precision.
template <bool Inverse, class T>
inline std::array<T, 8> kernel8(const T (&x)[8]) {
  if constexpr (std::is_same_v<T, complex64>) {
    return radix8Butterfly<Inverse>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], radix8Sqrt1_2_64);
  } else {
    return radix8Butterfly<Inverse>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], radix8Sqrt1_2_128);
  }
}

template <class T>
struct Radix8Setup {
  std::span<T> work;
  std::span<const std::int32_t> groups;
  std::int64_t limit = 0;
  std::int64_t tail = 0;
  bool ok = false;
};

// Every refusal happens here, before anything is written. The group list is
// asked for only once the lengths have passed, so the first accepted call of
// a size builds it.
template <class T>
Radix8Setup<T> radix8Prologue(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle,
                              std::span<T> scratch) {
  const std::size_t n = src.size();
  const Radix8Limit shape = radix8Limit(static_cast<std::int64_t>(n));
  if (!shape.ok) return {};
  if (dst.size() < n || scratch.size() < n || twiddle.size() < n + 8) return {};
  const std::span<const std::int32_t> groups = radix8GroupIndices(static_cast<std::int64_t>(n));
  if (groups.size() != n / 8) return {};
  // Only the first elements are compared: a dst that starts at src works in
  // scratch whatever its length.
  const std::span<T> work = dst.data() == src.data() ? scratch.first(n) : dst.first(n);
  return {work, groups, shape.limit, shape.tail, true};
}

// The radix-8 passes of spans 8, 64, … while 8·span ≤ limit, over the whole
// work buffer: with tail 2 or 4 the same sweep carries the independent
// transforms of limit points that the tail pass joins. Returns the table
// position after the last stage block (limit − 8).
template <bool Inverse, class T>
std::int64_t radix8Stages(std::span<T> work, std::span<const T> twiddle, std::int64_t n, std::int64_t limit) {
  std::int64_t offset = 0;
  for (std::int64_t m = 8; 8 * m <= limit; m *= 8) {
    const T* w = twiddle.data() + offset;  // row d − 1 holds the twiddles of input d
    for (std::int64_t base = 0; base < n; base += 8 * m) {
      T* block = work.data() + base;
      for (std::int64_t j = 0; j < m; ++j) {
        T x[8];
        x[0] = block[j];
        // j = 0 is multiplied too, by W(0): the results are fixed to it.
        for (std::int64_t d = 1; d < 8; ++d) x[d] = math::Mul(block[j + d * m], w[(d - 1) * m + j]);
        const std::array<T, 8> y = kernel8<Inverse>(x);
        for (std::int64_t d = 0; d < 8; ++d) block[j + d * m] = y[static_cast<std::size_t>(d)];
      }
    }
    offset += 7 * m;
  }
  return offset;
}

// The closing radix-2 or radix-4 pass from table position offset; nothing for
// tail 1.
template <bool Inverse, class T>
void radix8Tail(std::span<T> work, std::span<const T> twiddle, std::int64_t n, std::int64_t tail,
                std::int64_t offset) {
  T* v = work.data();
  const T* w = twiddle.data() + offset;
  if (tail == 2) {
    const std::int64_t half = n / 2;
    for (std::int64_t j = 0; j < half; ++j) {
      const T a = v[j];
      const T b = math::Mul(w[j], v[half + j]);
      v[j] = math::Add(a, b);
      v[half + j] = math::Sub(a, b);
    }
  } else if (tail == 4) {
    const std::int64_t q = n / 4;
    for (std::int64_t j = 0; j < q; ++j) {
      const T y0 = v[j];
      const T y1 = math::Mul(v[q + j], w[j]);
      const T y2 = math::Mul(v[2 * q + j], w[q + j]);
      const T y3 = math::Mul(v[3 * q + j], w[2 * q + j]);
      const T s02 = math::Add(y0, y2), d02 = math::Sub(y0, y2);
      const T s13 = math::Add(y1, y3);
      const T turned = quarterTurn<Inverse>(math::Sub(y1, y3));
      v[j] = math::Add(s13, s02);
      v[q + j] = math::Add(d02, turned);
      v[2 * q + j] = math::Sub(s02, s13);
      v[3 * q + j] = math::Sub(d02, turned);
    }
  }
}

template <bool Inverse, class T>
bool radix8Ladder(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  const Radix8Setup<T> setup = radix8Prologue(dst, src, twiddle, scratch);
  if (!setup.ok) return false;
  const auto n = static_cast<std::int64_t>(src.size());
  const std::int64_t stride = n / 8;
  T* work = setup.work.data();

  // First pass: the first radix-8 stage fused with the input permutation, no
  // twiddles. The inverse's whole 1/n scaling happens on these loads.
  const math::RealOf<T> scale = math::RealOf<T>(1) / static_cast<math::RealOf<T>>(n);
  for (std::int64_t g = 0; g < stride; ++g) {
    const std::int64_t b = setup.groups[static_cast<std::size_t>(g)];
    if (b < 0 || b >= stride) fftypes::Panic("radix-8 group start out of range");
    T x[8];
    for (std::int64_t k = 0; k < 8; ++k) {
      x[k] = src[static_cast<std::size_t>(b + k * stride)];
      if constexpr (Inverse) x[k] = math::Scale(scale, x[k]);
    }
    const std::array<T, 8> y = kernel8<Inverse>(x);
    std::copy_n(y.begin(), 8, work + 8 * g);
  }

  const std::int64_t offset = radix8Stages<Inverse>(setup.work, twiddle, n, setup.limit);
  radix8Tail<Inverse>(setup.work, twiddle, n, setup.tail, offset);
  if (work != dst.data()) std::copy_n(work, n, dst.data());
  return true;
}

}  // namespace

bool forwardRadix8Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return radix8Ladder<false>(dst, src, twiddle, scratch);
}

bool inverseRadix8Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return radix8Ladder<true>(dst, src, twiddle, scratch);
}

bool forwardRadix8Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return radix8Ladder<false>(dst, src, twiddle, scratch);
}

bool inverseRadix8Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return radix8Ladder<true>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
