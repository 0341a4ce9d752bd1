// The column step that every combine stage of the engine shares: gather the r
// values of column k, run the r-point butterfly of the direction, store output
// j at k + j·span. The stages differ only in how they gather (which twiddle
// multiplies which value), so each passes its own load function.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/math/complex.h"

namespace fft::fft {

using fftypes::complex128;
using fftypes::complex64;

// The r-point DFT of a, in place, through the named butterflies of the
// element type (radix 2 written out: a0 + a1, a0 − a1).
template <std::size_t R, bool Inverse, class T>
inline void columnButterfly(std::array<T, R>& a) {
  constexpr bool single = std::is_same_v<T, complex64>;
  if constexpr (R == 2) {
    a = {math::Add(a[0], a[1]), math::Sub(a[0], a[1])};
  } else if constexpr (R == 3) {
    if constexpr (single) {
      a = Inverse ? kernels::Butterfly3InverseComplex64(a[0], a[1], a[2])
                  : kernels::Butterfly3ForwardComplex64(a[0], a[1], a[2]);
    } else {
      a = Inverse ? kernels::Butterfly3InverseComplex128(a[0], a[1], a[2])
                  : kernels::Butterfly3ForwardComplex128(a[0], a[1], a[2]);
    }
  } else if constexpr (R == 4) {
    if constexpr (single) {
      a = Inverse ? kernels::Butterfly4InverseComplex64(a[0], a[1], a[2], a[3])
                  : kernels::Butterfly4ForwardComplex64(a[0], a[1], a[2], a[3]);
    } else {
      a = Inverse ? kernels::Butterfly4InverseComplex128(a[0], a[1], a[2], a[3])
                  : kernels::Butterfly4ForwardComplex128(a[0], a[1], a[2], a[3]);
    }
  } else if constexpr (R == 5) {
    if constexpr (single) {
      a = Inverse ? kernels::Butterfly5InverseComplex64(a[0], a[1], a[2], a[3], a[4])
                  : kernels::Butterfly5ForwardComplex64(a[0], a[1], a[2], a[3], a[4]);
    } else {
      a = Inverse ? kernels::Butterfly5InverseComplex128(a[0], a[1], a[2], a[3], a[4])
                  : kernels::Butterfly5ForwardComplex128(a[0], a[1], a[2], a[3], a[4]);
    }
  } else if constexpr (R == 7) {
    if constexpr (single) {
      Inverse ? kernels::Butterfly7InverseComplex64(a) : kernels::Butterfly7ForwardComplex64(a);
    } else {
      Inverse ? kernels::Butterfly7InverseComplex128(a) : kernels::Butterfly7ForwardComplex128(a);
    }
  } else if constexpr (R == 8) {
    if constexpr (single) {
      a = Inverse ? kernels::Butterfly8InverseComplex64(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])
                  : kernels::Butterfly8ForwardComplex64(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    } else {
      a = Inverse ? kernels::Butterfly8InverseComplex128(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])
                  : kernels::Butterfly8ForwardComplex128(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
  } else {
    static_assert(R == 11, "the engine's radices are 2, 3, 4, 5, 7, 8 and 11");
    if constexpr (single) {
      Inverse ? kernels::Butterfly11InverseComplex64(a) : kernels::Butterfly11ForwardComplex64(a);
    } else {
      Inverse ? kernels::Butterfly11InverseComplex128(a) : kernels::Butterfly11ForwardComplex128(a);
    }
  }
}

// Columns k = from … span − 1: a_j = load(k, j), then the butterfly, then
// dst[k + j·span] ← y_j. All r values of a column are read before any is
// written, so dst may be the view that load reads. Positions are the
// caller's to check.
template <std::size_t R, bool Inverse, class T, class Load>
inline void butterflyColumns(T* dst, std::int64_t span, std::int64_t from, Load load) {
  for (std::int64_t k = from; k < span; ++k) {
    std::array<T, R> a;
#pragma GCC unroll 11
    for (std::size_t j = 0; j < R; ++j) a[j] = load(k, static_cast<std::int64_t>(j));
    columnButterfly<R, Inverse>(a);
#pragma GCC unroll 11
    for (std::size_t j = 0; j < R; ++j) dst[k + static_cast<std::int64_t>(j) * span] = a[j];
  }
}

// Calls fn(std::integral_constant<std::size_t, R>, std::bool_constant<inverse>)
// for radix R among 2, 3, 4, 5, 7, 8 and 11; false (fn not called) for any
// other radix.
template <class Fn>
inline bool withRadix(std::int64_t radix, bool inverse, Fn&& fn) {
  const auto run = [&](auto r) {
    if (inverse) {
      fn(r, std::true_type{});
    } else {
      fn(r, std::false_type{});
    }
    return true;
  };
  switch (radix) {
    case 2:
      return run(std::integral_constant<std::size_t, 2>{});
    case 3:
      return run(std::integral_constant<std::size_t, 3>{});
    case 4:
      return run(std::integral_constant<std::size_t, 4>{});
    case 5:
      return run(std::integral_constant<std::size_t, 5>{});
    case 7:
      return run(std::integral_constant<std::size_t, 7>{});
    case 8:
      return run(std::integral_constant<std::size_t, 8>{});
    case 11:
      return run(std::integral_constant<std::size_t, 11>{});
    default:
      return false;
  }
}

}  // namespace fft::fft
