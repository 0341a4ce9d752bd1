// The straight-line 16-point DFT kernels and the 32-point transform built
// from two of them: the building blocks of the 16-point codelet and of the
// 512-point (16 × 32) and 1024-point (32 × 32) decomposed codelets.
//
// A kernel is a fully unrolled radix-2 decimation-in-time network of four
// stages over sixteen values passed and returned by value; trivial twiddles
// (1, ∓i) cost no multiplication, W_8 factors two products, the odd W_16
// factors a full complex product. The order of operations below fixes every
// bit of the result.
#pragma once

#include <array>
#include <bit>
#include <cstddef>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

namespace fft16detail {

// h = 1/√2, c1 = cos(π/8), s1 = sin(π/8), each the nearest value of the
// precision.
template <class T>
struct Constants;
template <>
struct Constants<complex64> {
  static constexpr float h = std::bit_cast<float>(0x3F3504F3u);
  static constexpr float c1 = std::bit_cast<float>(0x3F6C835Eu);
  static constexpr float s1 = std::bit_cast<float>(0x3EC3EF15u);
};
template <>
struct Constants<complex128> {
  static constexpr double h = std::bit_cast<double>(0x3FE6A09E667F3BCDull);
  static constexpr double c1 = std::bit_cast<double>(0x3FED906BCF328D46ull);
  static constexpr double s1 = std::bit_cast<double>(0x3FD87DE2A6AEA963ull);
};

// The butterfly on (p, q) with the twiddled value t of q: p + t and p − t,
// both from the old p.
template <class T>
inline void butterfly(T& p, T& q, T t) {
  const T a = p;
  p = math::Add(a, t);
  q = math::Sub(a, t);
}

// b times W_4 = −i (forward) or its conjugate +i (inverse).
template <bool Inverse, class T>
inline T quarter(T b) {
  if constexpr (Inverse) {
    return math::MulPosI(b);
  } else {
    return math::MulNegI(b);
  }
}

// b times W_8^1 = (1 − i)/√2, or its conjugate; h·Re b and h·Im b are each
// formed once and rounded on their own.
template <bool Inverse, class T>
inline T eighth1(T b) {
  const auto hr = Constants<T>::h * b.re;
  const auto hi = Constants<T>::h * b.im;
  if constexpr (Inverse) {
    return {hr - hi, hr + hi};
  } else {
    return {hr + hi, hi - hr};
  }
}

// b times W_8^3 = −(1 + i)/√2, or its conjugate.
template <bool Inverse, class T>
inline T eighth3(T b) {
  const auto hr = Constants<T>::h * b.re;
  const auto hi = Constants<T>::h * b.im;
  if constexpr (Inverse) {
    return {-hr - hi, hr - hi};
  } else {
    return {hi - hr, -hr - hi};
  }
}

// b times W_16^k for odd k as the full product with (wr, wi), the imaginary
// part negated for the inverse.
template <bool Inverse, class T>
inline T sixteenth(T b, decltype(T::re) wr, decltype(T::re) wi) {
  return math::Mul(b, T{wr, Inverse ? -wi : wi});
}

}  // namespace fft16detail

// The 16-point DFT, unscaled, exponent sign − (forward) or + (inverse). The
// arguments hold the input in bit-reversed order, v[j] = x[rev4(j)]; the
// results come in natural order. Touches no memory and has no state.
template <bool Inverse, class T>
[[gnu::always_inline]] inline std::array<T, 16> fft16(std::array<T, 16> a) {
  using namespace fft16detail;
  using C = Constants<T>;
  // Stage 1: pairs (2m, 2m + 1), twiddle 1.
  butterfly(a[0], a[1], a[1]);
  butterfly(a[2], a[3], a[3]);
  butterfly(a[4], a[5], a[5]);
  butterfly(a[6], a[7], a[7]);
  butterfly(a[8], a[9], a[9]);
  butterfly(a[10], a[11], a[11]);
  butterfly(a[12], a[13], a[13]);
  butterfly(a[14], a[15], a[15]);
  // Stage 2: (g, g + 2) twiddle 1, (g + 1, g + 3) twiddle W_4.
  butterfly(a[0], a[2], a[2]);
  butterfly(a[1], a[3], quarter<Inverse>(a[3]));
  butterfly(a[4], a[6], a[6]);
  butterfly(a[5], a[7], quarter<Inverse>(a[7]));
  butterfly(a[8], a[10], a[10]);
  butterfly(a[9], a[11], quarter<Inverse>(a[11]));
  butterfly(a[12], a[14], a[14]);
  butterfly(a[13], a[15], quarter<Inverse>(a[15]));
  // Stage 3: (g + k, g + k + 4), twiddle W_8^k.
  butterfly(a[0], a[4], a[4]);
  butterfly(a[1], a[5], eighth1<Inverse>(a[5]));
  butterfly(a[2], a[6], quarter<Inverse>(a[6]));
  butterfly(a[3], a[7], eighth3<Inverse>(a[7]));
  butterfly(a[8], a[12], a[12]);
  butterfly(a[9], a[13], eighth1<Inverse>(a[13]));
  butterfly(a[10], a[14], quarter<Inverse>(a[14]));
  butterfly(a[11], a[15], eighth3<Inverse>(a[15]));
  // Stage 4: (k, k + 8), twiddle W_16^k.
  butterfly(a[0], a[8], a[8]);
  butterfly(a[1], a[9], sixteenth<Inverse>(a[9], C::c1, -C::s1));
  butterfly(a[2], a[10], eighth1<Inverse>(a[10]));
  butterfly(a[3], a[11], sixteenth<Inverse>(a[11], C::s1, -C::c1));
  butterfly(a[4], a[12], quarter<Inverse>(a[12]));
  butterfly(a[5], a[13], sixteenth<Inverse>(a[13], -C::s1, -C::c1));
  butterfly(a[6], a[14], eighth3<Inverse>(a[14]));
  butterfly(a[7], a[15], sixteenth<Inverse>(a[15], -C::c1, -C::s1));
  return a;
}

inline std::array<complex64, 16> fft16Complex64(std::array<complex64, 16> v) { return fft16<false>(v); }
inline std::array<complex64, 16> fft16Complex64Inverse(std::array<complex64, 16> v) { return fft16<true>(v); }
inline std::array<complex128, 16> fft16Complex128(std::array<complex128, 16> v) { return fft16<false>(v); }
inline std::array<complex128, 16> fft16Complex128Inverse(std::array<complex128, 16> v) { return fft16<true>(v); }

// The 16-point transform of the natural-order sequence u(0) … u(15), passed
// to the kernel in bit-reversed order.
template <bool Inverse, class T, class Element>
inline std::array<T, 16> fft16Natural(Element u) {
  return fft16<Inverse, T>(
      {u(0), u(8), u(4), u(12), u(2), u(10), u(6), u(14), u(1), u(9), u(5), u(13), u(3), u(11), u(7), u(15)});
}

// The 32-point transform of v(0) … v(31): the 16-point transforms E of the
// even and O of the odd elements joined by one radix-2 combine,
// result[k] = E[k] + O[k]·w[k] and result[k + 16] = E[k] − O[k]·w[k], where
// w[k] is W_32^k as the caller's direction reads it. k = 0 forms no product
// (w[0] is not read).
template <bool Inverse, class T, class Element>
inline std::array<T, 32> fft32(Element v, const std::array<T, 16>& w) {
  const std::array<T, 16> e = fft16Natural<Inverse, T>([&](std::size_t m) { return v(2 * m); });
  const std::array<T, 16> o = fft16Natural<Inverse, T>([&](std::size_t m) { return v(2 * m + 1); });
  std::array<T, 32> r;
  r[0] = math::Add(e[0], o[0]);
  r[16] = math::Sub(e[0], o[0]);
#pragma GCC unroll 16
  for (std::size_t k = 1; k < 16; ++k) {
    const T t = math::Mul(o[k], w[k]);
    r[k] = math::Add(e[k], t);
    r[k + 16] = math::Sub(e[k], t);
  }
  return r;
}

}  // namespace fft::kernels
