// Twiddle tables W_n^k = exp(−2πi·k/n), the standard table of every codelet.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "fft/internal/math/complex.h"

namespace fft::math {

// n entries, entry k = (cos θ, sin θ) with θ = (k·c)/n in double precision,
// c = −2π rounded to a double. The product is formed before the division and
// no value is special-cased, so entry 0 has a negative-zero imaginary part and
// entry n/4 a real part of about 6.1e−17, as computed. n < 1: no table.
template <class T>
std::vector<T> ComputeTwiddleFactors(std::int64_t n) {
  if (n < 1) return {};
  constexpr double c = -6.283185307179586;
  std::vector<T> w(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    const double theta = (static_cast<double>(k) * c) / static_cast<double>(n);
    w[static_cast<std::size_t>(k)] = ComplexFromFloat64<T>(std::cos(theta), std::sin(theta));
  }
  return w;
}

}  // namespace fft::math
