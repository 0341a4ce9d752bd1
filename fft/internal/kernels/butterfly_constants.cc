/*
 * Defines the zero-initialised cosine and sine tables of the radix-5, 7 and 11 butterflies and
 * fills them when the matching init function is called. Each call rewrites only its own four
 * arrays from scratch, so calling it again stores the same values.
 */
#include <array>
#include <cmath>
#include <cstddef>

#include "fft/internal/kernels/butterflies.h"

namespace fft::kernels {

std::array<float, 2> radix5Cos64{};
std::array<float, 2> radix5Sin64{};
std::array<double, 2> radix5Cos128{};
std::array<double, 2> radix5Sin128{};
std::array<float, 3> radix7Cos64{};
std::array<float, 3> radix7Sin64{};
std::array<double, 3> radix7Cos128{};
std::array<double, 3> radix7Sin128{};
std::array<float, 5> radix11Cos64{};
std::array<float, 5> radix11Sin64{};
std::array<double, 5> radix11Cos128{};
std::array<double, 5> radix11Sin128{};

namespace {

// cos and sin of (k·2π)/P for k = 1 … h, the product before the division,
// each computed once in double precision and rounded for the single tables.
template <std::size_t H>
void fillPairConstants(int p, std::array<float, H>& cos64, std::array<float, H>& sin64,
                       std::array<double, H>& cos128, std::array<double, H>& sin128) {
  constexpr double twoPi = 6.283185307179586;
  for (std::size_t k = 1; k <= H; ++k) {
    // k·2π is formed before dividing by p, so each entry goes through the same rounding in that
    // order. For example, p = 5 and k = 2 give θ = 4π/5.
    const double theta = (static_cast<double>(k) * twoPi) / static_cast<double>(p);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    cos128[k - 1] = c;
    sin128[k - 1] = s;
    // The float entries are the double results rounded to nearest rather than values computed in
    // float, so both precisions use the same angles.
    cos64[k - 1] = static_cast<float>(c);
    sin64[k - 1] = static_cast<float>(s);
  }
}

}  // namespace

// H is deduced from the array sizes: 5 for radix 11, 2 for radix 5 and 3 for radix 7.
void initRadix11Constants() { fillPairConstants(11, radix11Cos64, radix11Sin64, radix11Cos128, radix11Sin128); }
void initRadix5Constants() { fillPairConstants(5, radix5Cos64, radix5Sin64, radix5Cos128, radix5Sin128); }
void initRadix7Constants() { fillPairConstants(7, radix7Cos64, radix7Sin64, radix7Cos128, radix7Sin128); }

}  // namespace fft::kernels
