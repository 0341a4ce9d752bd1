#include <cmath>
#include <cstddef>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::generic {

void Magnitude(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  registry::CheckSameLengths({dst.size(), re.size(), im.size()});
  for (size_t i = 0; i < dst.size(); ++i) {
    // No hypot: the SIMD forms square and add too, and must agree to the bit.
    dst[i] = std::sqrt((re[i] * re[i]) + (im[i] * im[i]));
  }
}

void Power(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  registry::CheckSameLengths({dst.size(), re.size(), im.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = (re[i] * re[i]) + (im[i] * im[i]);
}

}  // namespace vectormath::generic
