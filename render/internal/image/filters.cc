/*
 * Evaluates each image filter kernel at a distance x ≥ 0 from the sample point. The weight table
 * samples these functions only below the ceiling of each kernel's radius, so branches beyond it
 * matter only to direct callers. Kernels that take a parameter read it from their own fields,
 * which a constructor or a factory sets.
 */
#include "render/internal/image/filters.h"

#include <cmath>
#include <cstdint>

#include "render/internal/basics/math.h"

namespace render::image {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2OverPi = 0.7978845608028654;
constexpr double kPiOver4 = 0.7853981633974483;

// The cubic B-spline's truncated power.
double cube(double t) { return t > 0 ? t * t * t : 0; }

}  // namespace

double BilinearFilter::CalcWeight(double x) const { return 1 - x; }

double HanningFilter::CalcWeight(double x) const { return 0.5 + 0.5 * std::cos(kPi * x); }

double HammingFilter::CalcWeight(double x) const { return 0.54 + 0.46 * std::cos(kPi * x); }

// 2x³ − 3x² + 1 is 1 at x = 0, 0 at x = 1 and 0.5 at x = 0.5.
double HermiteFilter::CalcWeight(double x) const { return (2 * x - 3) * (x * x) + 1; }

double QuadricFilter::CalcWeight(double x) const {
  // At x = 1 the second branch gives 0.5·(−0.5)² = 0.125; from 1.5 on the result is 0.
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) {
    double t = x - 1.5;
    return 0.5 * (t * t);
  }
  return 0;
}

double BicubicFilter::CalcWeight(double x) const {
  // At x = 0 this is (8 − 4)/6 = 2/3, at x = 1 it is (27 − 32 + 6)/6 = 1/6, and at x = 2 it is (64
  // − 108 + 48 − 4)/6 = 0.
  return (1.0 / 6.0) * (cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1));
}

// Sums the series of (z²/4)^k / (k!)²: t starts as the k = 1 term, and each pass turns term i − 1
// into term i by multiplying by y / i². At z = 0 the first term is 0, so the loop never runs and
// the result is exactly 1.
double KaiserFilter::BesselI0(double z) const {
  double sum = 1;
  double y = z * z / 4;
  double t = y;
  for (int64_t i = 2; t > epsilon; ++i) {
    sum += t;
    double fi = static_cast<double>(i);
    t *= y / (fi * fi);
  }
  return sum;
}

// With i0a = 1 / I0(a) the weight is 1 at x = 0.
double KaiserFilter::CalcWeight(double x) const { return i0a * BesselI0(a * std::sqrt(1 - x * x)); }

double CatromFilter::CalcWeight(double x) const {
  // At x = 0.5: 0.5·(2 + 0.25·(1.5 − 5)) = 0.5625.
  if (x < 1) return 0.5 * (2 + (x * x) * (3 * x - 5));
  if (x < 2) return 0.5 * (4 + x * (x * (5 - x) - 8));
  return 0;
}

double MitchellFilter::CalcWeight(double x) const {
  if (x < 1) return p0 + (x * x) * (p2 + x * p3);
  if (x < 2) return q0 + x * (q1 + x * (q2 + x * q3));
  return 0;
}

MitchellFilter NewMitchellFilter(double b, double c) {
  // Only the case where both are exactly zero is replaced; any other pair, such as (1, 0), is used
  // as given.
  if (b == 0 && c == 0) {
    b = 1.0 / 3.0;
    c = 1.0 / 3.0;
  }
  MitchellFilter f;
  f.p0 = (6 - 2 * b) / 6;
  f.p2 = (12 * b - 18 + 6 * c) / 6;
  f.p3 = (12 - 9 * b - 6 * c) / 6;
  f.q0 = (24 * c + 8 * b) / 6;
  f.q1 = (-12 * b - 48 * c) / 6;
  f.q2 = (30 * c + 6 * b) / 6;
  f.q3 = (-b - 6 * c) / 6;
  return f;
}

double Spline16Filter::CalcWeight(double x) const {
  // Both branches vanish at x = 1, and the second vanishes again at x = 2, where t = 1 gives −1/3
  // + 4/5 − 7/15 = 0.
  if (x < 1) return ((x - 9.0 / 5.0) * x - 1.0 / 5.0) * x + 1;
  double t = x - 1;
  return ((-1.0 / 3.0 * t + 4.0 / 5.0) * t - 7.0 / 15.0) * t;
}

double Spline36Filter::CalcWeight(double x) const {
  if (x < 1) return ((13.0 / 11.0 * x - 453.0 / 209.0) * x - 3.0 / 209.0) * x + 1;
  if (x < 2) {
    double t = x - 1;
    return ((-6.0 / 11.0 * t + 270.0 / 209.0) * t - 156.0 / 209.0) * t;
  }
  double t = x - 2;
  return ((1.0 / 11.0 * t - 45.0 / 209.0) * t + 26.0 / 209.0) * t;
}

double GaussianFilter::CalcWeight(double x) const { return kSqrt2OverPi * std::exp(-2 * (x * x)); }

double BesselFilter::CalcWeight(double x) const {
  // The limit of J1(πx)/(2x) at 0: since J1(u) ≈ u/2 near 0, the result is π/4.
  if (x == 0) return kPiOver4;
  return basics::BesselJ(kPi * x, 1) / (2 * x);
}

double SincFilter::CalcWeight(double x) const {
  // The limit of sin(u)/u at 0.
  if (x == 0) return 1;
  double u = kPi * x;
  return std::sin(u) / u;
}

double LanczosFilter::CalcWeight(double x) const {
  if (x == 0) return 1;
  // Cut to 0 past the radius, unlike SincFilter.
  if (x > radius) return 0;
  double u = kPi * x;
  double v = u / radius;
  return (std::sin(u) / u) * (std::sin(v) / v);
}

double BlackmanFilter::CalcWeight(double x) const {
  if (x == 0) return 1;
  if (x > radius) return 0;
  double u = kPi * x;
  double v = u / radius;
  return (std::sin(u) / u) * (0.42 + 0.5 * std::cos(v) + 0.08 * std::cos(2 * v));
}

}  // namespace render::image
