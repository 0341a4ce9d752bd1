#include <cmath>
#include <cstddef>

#include "vectormath/arch/generic/generic.h"

namespace vectormath::generic {

double MaxAbs(std::span<const double> x) {
  if (x.empty()) return 0.0;
  double m = std::fabs(x[0]);
  for (size_t i = 1; i < x.size(); ++i) {
    const double v = std::fabs(x[i]);
    // A NaN v compares false, so a NaN after x[0] never wins; a NaN m stays.
    if (v > m) m = v;
  }
  return m;
}

double Sum(std::span<const double> x) {
  double s = 0.0;
  for (double v : x) s = s + v;
  return s;
}

double DotProduct(std::span<const double> a, std::span<const double> b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  double s = 0.0;
  for (size_t i = 0; i < n; ++i) s = s + (a[i] * b[i]);
  return s;
}

}  // namespace vectormath::generic
