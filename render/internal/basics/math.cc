/*
 * Implements a line intersection, a table-based integer square root and a Bessel series. FastSqrt
 * reads the two tables that math.h builds at compile time; the three routines are otherwise
 * independent.
 */
#include "render/internal/basics/math.h"

#include <cmath>
#include <limits>

namespace render::basics {

Intersection CalcIntersection(double ax, double ay, double bx, double by, double cx, double cy,
                              double dx, double dy) {
  // den is the cross product of the two directions, near zero for parallel lines; r is the
  // parameter along a -> b where they meet.
  double den = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
  if (std::fabs(den) < 1e-30) return {0, 0, false};
  double r = ((ay - cy) * (dx - cx) - (ax - cx) * (dy - cy)) / den;
  return {ax + r * (bx - ax), ay + r * (by - ay), true};
}

uint32_t FastSqrt(uint32_t val) {
  int bit;
  uint32_t t = val >> 24;
  if (t != 0) {
    bit = gElderBitTable[t] + 24;
  } else if ((t = (val >> 16) & 0xFF) != 0) {
    bit = gElderBitTable[t] + 16;
  } else if ((t = (val >> 8) & 0xFF) != 0) {
    bit = gElderBitTable[t] + 8;
  } else {
    bit = gElderBitTable[val];
  }
  // Shifting val right by 2b divides its root by 2^b, which lowering shift by b undoes: 1000000
  // has top bit 19, so b = 5, val becomes 976, and the entry 63982 >> 6 gives 999.
  int shift = 11;
  int b = bit - 9;
  if (b > 0) {
    b = (b >> 1) + (b & 1);
    shift -= b;
    val >>= 2 * b;
  }
  // val < 1024 here: at most 10 significant bits remain after the shift.
  return gSqrtTable[val] >> shift;
}

namespace {

// Integer part of a finite non-negative double, saturated to int64.
int64_t TruncSaturated(double v) {
  constexpr double kLimit = 9223372036854774784.0;  // largest double below 2^63
  if (!(v < kLimit)) return std::numeric_limits<int64_t>::max();
  if (!(v > -kLimit)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

double BesselJ(double x, int64_t n) {
  if (n < 0) return 0;
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return 0;
  // Tiny arguments are answered directly because the recurrence divides by x.
  if (std::fabs(x) <= 1e-6) return n == 0 ? 1 : 0;

  int64_t m1 = std::fabs(x) > 5 ? TruncSaturated(std::fabs(1.4 * x + 60 / x))
                                : TruncSaturated(std::fabs(x) + 6);
  int64_t m2 = TruncSaturated(static_cast<double>(n) + 2 + std::fabs(x) / 4);
  if (m1 > m2) m2 = m1;
  double b = 0;
  double b1 = 0;
  for (;;) {
    double c3 = 0;
    double c2 = 1e-30;
    double c4 = 0;
    int64_t m8 = (m2 % 2 == 0) ? -1 : 1;
    int64_t imax = m2 - 2;
    // Runs the recurrence down from a tiny seed. c4 gathers J0 plus twice each even order, whose
    // true sum is 1, so dividing by it normalises b.
    for (int64_t i = 1; i <= imax; ++i) {
      double c6 = 2 * static_cast<double>(m2 - i) * c2 / x - c3;
      c3 = c2;
      c2 = c6;
      if (m2 - i - 1 == n) b = c6;
      m8 = -m8;
      if (m8 > 0) c4 = c4 + 2 * c6;
    }
    double c6 = 2 * c2 / x - c3;
    if (n == 0) b = c6;
    c4 += c6;
    b /= c4;
    if (std::fabs(b - b1) < 1e-6) return b;
    b1 = b;
    if (m2 > std::numeric_limits<int64_t>::max() - 3) return b;  // no UB on absurd orders
    m2 += 3;
  }
}

}  // namespace render::basics
