/*
 * Tests Dda2LineInterpolator's integer stepping between two values and SpanInterpolatorLinear's
 * fixed-point mapping of pixel positions through an affine transform. Each run calls Begin once,
 * then alternates Coordinates and Next.
 */
#include "render/internal/span/span_interpolator_linear.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace render::span {
namespace {

// Returns count + 1 values, the start Y and then the Y after each Inc; for example 0 to 10 in 4
// steps gives 0, 2, 5, 7, 10.
std::vector<int64_t> Walk(int64_t y1, int64_t y2, int64_t count) {
  Dda2LineInterpolator li(y1, y2, count);
  std::vector<int64_t> v{li.Y()};
  for (int64_t i = 0; i < count; ++i) {
    li.Inc();
    v.push_back(li.Y());
  }
  return v;
}

TEST(Dda2LineInterpolatorTest, Sequences) {
  EXPECT_EQ(Walk(0, 10, 4), (std::vector<int64_t>{0, 2, 5, 7, 10}));
  EXPECT_EQ(Walk(10, 0, 4), (std::vector<int64_t>{10, 7, 5, 2, 0}));
  EXPECT_EQ(Walk(5, 5, 3), (std::vector<int64_t>{5, 5, 5, 5}));
  EXPECT_EQ(Walk(-3, 4, 7), (std::vector<int64_t>{-3, -2, -1, 0, 1, 2, 3, 4}));
  EXPECT_EQ(Walk(0, 1, 3), (std::vector<int64_t>{0, 0, 0, 1}));
  Dda2LineInterpolator none(3, 9, 0);  // counts as one step
  none.Inc();
  EXPECT_EQ(none.Y(), 9);
}

// Every walk ends exactly at y2 and never steps by more than the ceiling of
// the mean step.
TEST(Dda2LineInterpolatorTest, EndsAtTheTarget) {
  for (int64_t y1 : {-1000, -7, 0, 13}) {
    for (int64_t y2 : {-999, -1, 0, 5, 4096}) {
      for (int64_t n : {1, 2, 3, 7, 64, 255}) {
        std::vector<int64_t> v = Walk(y1, y2, n);
        ASSERT_EQ(v.back(), y2) << y1 << " " << y2 << " " << n;
        // lo is the floor of d / n: C++ division truncates toward zero, so 1 is subtracted when
        // the remainder is negative. hi adds 1 when the division is inexact; d = -7, n = 2 gives
        // lo = -4, hi = -3.
        int64_t d = y2 - y1, lo = d / n - (d % n < 0), hi = lo + (d % n != 0);
        for (size_t i = 1; i < v.size(); ++i) {
          ASSERT_GE(v[i] - v[i - 1], lo);
          ASSERT_LE(v[i] - v[i - 1], hi);
        }
      }
    }
  }
}

// Entry i is the x for pixel i of the run, because Coordinates is read before each Next. yOut ends
// holding the y of the last pixel.
std::vector<int64_t> RunX(SpanInterpolatorLinear& li, int64_t len, double x, double y, int64_t* yOut = nullptr) {
  li.Begin(len, x, y);
  std::vector<int64_t> v;
  for (int64_t i = 0; i < len; ++i) {
    int64_t sx, sy;
    li.Coordinates(&sx, &sy);
    v.push_back(sx);
    if (yOut) *yOut = sy;
    li.Next();
  }
  return v;
}

TEST(SpanInterpolatorLinearTest, IdentityHitsPixelCentres) {
  transform::TransAffine id;
  SpanInterpolatorLinear li = NewSpanInterpolatorLinear(&id);
  EXPECT_EQ(li.SubpixelShift(), 8);
  int64_t y = 0;
  std::vector<int64_t> xs = RunX(li, 6, 10.5, 3.5, &y);
  // At shift 8 a pixel is 256 units: 10.5 * 256 = 2688, and each further pixel adds 256.
  EXPECT_EQ(xs, (std::vector<int64_t>{2688, 2944, 3200, 3456, 3712, 3968}));
  // 3.5 * 256 = 896.
  EXPECT_EQ(y, 3 * 256 + 128);
}

// Scaling a 195-wide row to 146 pixels: the integer steps, not an exact
// evaluation, decide column 144.
TEST(SpanInterpolatorLinearTest, StepsBetweenTheEnds) {
  transform::TransAffine m = transform::NewTransAffineParlToParl({0, 0, 195, 0, 195, 89}, {0, 0, 146, 0, 146, 67});
  m.Invert();
  SpanInterpolatorLinear li(&m);
  std::vector<int64_t> xs = RunX(li, 146, 0.5, 0.5);
  // Shifting right by 8 drops the subpixel fraction, which leaves the source column.
  EXPECT_EQ(xs[144] >> 8, 193);
  EXPECT_EQ(xs[0] >> 8, 0);
  EXPECT_EQ(xs[145] >> 8, 194);
}

TEST(SpanInterpolatorLinearTest, ShiftsAndRotation) {
  transform::TransAffine rot(0, 1, -1, 0, 0, 0);  // (x, y) -> (-y, x)
  // Shift 4 makes a pixel 16 units.
  SpanInterpolatorLinear li(&rot, 4);
  int64_t y = 0;
  std::vector<int64_t> xs = RunX(li, 3, 0.5, 2.5, &y);
  // Output x is -y, which is constant along the row: -2.5 * 16 = -40.
  EXPECT_EQ(xs, (std::vector<int64_t>{-40, -40, -40}));
  EXPECT_EQ(y, 40);  // y: 0.5, 1.5, 2.5 in 1/16
  // Shifts of 31 and -1 are rejected when the interpolator is constructed.
  EXPECT_THROW(SpanInterpolatorLinear(&rot, 31), std::invalid_argument);
  EXPECT_THROW(SpanInterpolatorLinear(&rot, -1), std::invalid_argument);
  // A null transform is accepted at construction, but Begin throws.
  SpanInterpolatorLinear none(nullptr);
  EXPECT_THROW(none.Begin(1, 0, 0), std::logic_error);
}

// Non-finite or huge transforms give defined, bounded positions.
TEST(SpanInterpolatorLinearTest, DegenerateTransforms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {nan, inf, -inf, 1e300}) {
    transform::TransAffine m(v, 0, 0, v, 0, 0);
    SpanInterpolatorLinear li(&m);
    std::vector<int64_t> xs = RunX(li, 4, 0.5, 0.5);
    for (int64_t x : xs) EXPECT_LE(std::abs(x), int64_t{1} << 60);
  }
  // roundCoordinate maps NaN to 0 and rounds halves away from zero.
  EXPECT_EQ(roundCoordinate(nan), 0);
  EXPECT_EQ(roundCoordinate(2.5), 3);
  EXPECT_EQ(roundCoordinate(-2.5), -3);
  EXPECT_EQ(roundCoordinate(-2.4999), -2);
}

}  // namespace
}  // namespace render::span
