// Numeric helpers of the renderer: line intersection, a table-driven integer
// square root and the Bessel function of the first kind.
#pragma once

#include <array>
#include <cstdint>

namespace render::basics {

namespace detail {

// floor(sqrt(n)) by bisection; only used to build the table below.
constexpr uint64_t FloorSqrt(uint64_t n) {
  uint64_t lo = 0, hi = (uint64_t{1} << 32) - 1;
  while (lo < hi) {
    uint64_t mid = lo + (hi - lo + 1) / 2;
    if (mid * mid <= n) lo = mid; else hi = mid - 1;
  }
  return lo;
}

// Entry i is sqrt(i) * 2048 rounded to nearest: with n = i * 2048^2 and
// s = floor(sqrt(n)), sqrt(n) rounds up exactly when n > s^2 + s (no ties:
// s^2 + s + 1/4 is never an integer).
constexpr std::array<uint16_t, 1024> MakeSqrtTable() {
  std::array<uint16_t, 1024> t{};
  for (uint64_t i = 0; i < 1024; ++i) {
    uint64_t n = i << 22;
    uint64_t s = FloorSqrt(n);
    t[i] = static_cast<uint16_t>(n - s * s > s ? s + 1 : s);
  }
  return t;
}

constexpr std::array<int32_t, 256> MakeElderBitTable() {
  std::array<int32_t, 256> t{};
  for (int i = 2; i < 256; ++i) {
    int b = 0;
    while ((i >> (b + 1)) != 0) ++b;
    t[i] = b;
  }
  return t;
}

}  // namespace detail

// sqrt(i) * 2048, rounded: 0, 2048, 2896, 3547, 4096, ... 65504.
inline constexpr std::array<uint16_t, 1024> gSqrtTable = detail::MakeSqrtTable();
// Position of the highest set bit of i (0 for 0 and 1).
inline constexpr std::array<int32_t, 256> gElderBitTable = detail::MakeElderBitTable();

struct Intersection {
  double X = 0;
  double Y = 0;
  bool OK = false;
};

// Intersection of the line through a and b with the line through c and d;
// (0, 0, false) for (nearly) parallel lines.
Intersection CalcIntersection(double ax, double ay, double bx, double by, double cx, double cy,
                              double dx, double dy);

// Approximate integer square root from two table lookups and shifts.
uint32_t FastSqrt(uint32_t val);

// Bessel function of the first kind of integer order n, by downward
// recurrence. Negative orders give 0; a NaN argument gives NaN and an
// infinite one 0 (the recurrence would never converge on either).
double BesselJ(double x, int64_t n);

}  // namespace render::basics
