// Steps shared by the portable codelets: the direction of a twiddle, the
// refusal of short views, the in-place test and the permutation-table guard.
// Element arithmetic is the math package's (Add, Sub, Mul, Scale, Conj).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// The twiddle as a codelet of the given direction uses it: the forward table
// entry, conjugated for the inverse.
template <bool Inverse, class T>
constexpr T directed(T w) {
  if constexpr (Inverse) {
    return math::Conj(w);
  } else {
    return w;
  }
}

// The quarter turn of a direction: −i·z forward, +i·z inverse.
template <bool Inverse, math::Element T>
constexpr T quarterTurn(T z) {
  if constexpr (Inverse) {
    return math::MulPosI(z);
  } else {
    return math::MulNegI(z);
  }
}

// A fixed-size codelet's refusal: any view shorter than n, tested in the
// order dst, twiddle, scratch, src.
template <class T>
bool viewsShorterThan(std::size_t n, std::span<T> dst, std::span<const T> src, std::span<const T> twiddle,
                      std::span<T> scratch) {
  return dst.size() < n || twiddle.size() < n || scratch.size() < n || src.size() < n;
}

// The full in-place test: same length and same first element.
template <class T>
bool sameSlice(std::span<T> dst, std::span<const T> src) {
  return dst.size() == src.size() && dst.data() == src.data();
}

// The permutation table a codelet of n points reads; one shorter than n can
// only be seen before the package start-up, a programming fault.
inline std::span<const std::int64_t> permutationTable(std::span<const std::int64_t> table, std::size_t n,
                                                      std::string_view name) {
  if (table.size() < n) fftypes::Panic(std::string(name) + " read before kernels::Init");
  return table;
}

}  // namespace fft::kernels
