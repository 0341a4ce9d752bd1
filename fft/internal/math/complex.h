// Complex arithmetic shared by the codelets and the engine. Every product is
// written out part by part, each real product rounded in the element's own
// precision: results are fixed to the bit, so no std::complex operators
// (whose special-value handling differs) and no fused multiply-add.
#pragma once

#include <concepts>
#include <type_traits>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::math {

using fftypes::complex128;
using fftypes::complex64;

// (ar·br − ai·bi) + i·(ar·bi + ai·br), single precision throughout.
constexpr complex64 MulComplex64(complex64 a, complex64 b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// (ar·br − ai·bi) + i·(ar·bi + ai·br) in double precision.
constexpr complex128 MulComplex128(complex128 a, complex128 b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The complex conjugate: the sign of the imaginary part flipped.
constexpr complex64 Conj(complex64 v) { return {v.re, -v.im}; }
constexpr complex128 Conj(complex128 v) { return {v.re, -v.im}; }

// The two element types; the generic helpers below exist for them only.
template <class T>
concept Element = std::same_as<T, complex64> || std::same_as<T, complex128>;

// float for complex64, double for complex128.
template <Element T>
using RealOf = decltype(T::re);

// The product through MulComplex64 or MulComplex128.
template <Element T>
constexpr T Mul(T a, T b) {
  if constexpr (std::is_same_v<T, complex64>) {
    return MulComplex64(a, b);
  } else {
    return MulComplex128(a, b);
  }
}

// Part-wise sum and difference.
template <Element T>
constexpr T Add(T a, T b) {
  return {a.re + b.re, a.im + b.im};
}
template <Element T>
constexpr T Sub(T a, T b) {
  return {a.re - b.re, a.im - b.im};
}

// −i·z and +i·z: the parts exchanged with one sign change, never a product.
template <Element T>
constexpr T MulNegI(T z) {
  return {z.im, -z.re};
}
template <Element T>
constexpr T MulPosI(T z) {
  return {-z.im, z.re};
}

// A real coefficient times a complex value: two real products.
template <Element T>
constexpr T Scale(RealOf<T> c, T z) {
  return {c * z.re, c * z.im};
}

// The complex value (re, im) of element type T; the single-precision form
// rounds each part to the nearest 32-bit float. Any other T is a programming
// fault.
template <class T>
T ComplexFromFloat64(double re, double im) {
  if constexpr (std::is_same_v<T, complex64>) {
    return {static_cast<float>(re), static_cast<float>(im)};
  } else if constexpr (std::is_same_v<T, complex128>) {
    return {re, im};
  } else {
    fftypes::Panic("unsupported complex type");
  }
}

}  // namespace fft::math
