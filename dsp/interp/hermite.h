// Four-point cubic Hermite interpolation.
#pragma once

namespace dsp::interp {

// Hermite4 interpolates between x0 (t = 0) and x1 (t = 1) with the third-order
// Hermite polynomial through xm1, x0, x1, x2. The grouping of every term is
// part of the result: the delay line's output is reproducible bit for bit, so
// keep the order of operations as it is.
inline double Hermite4(double t, double xm1, double x0, double x1, double x2) {
  const double c1 = 0.5 * (x1 - xm1);
  const double c2 = (2 * x1 + (xm1 - 2.5 * x0)) - 0.5 * x2;
  const double c3 = 1.5 * (x0 - x1) + 0.5 * (x2 - xm1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace dsp::interp
