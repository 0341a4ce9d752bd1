/*
 * Implements the fixed-point run walker. Begin transforms the run's two end points once and rounds
 * them to subpixel integers with roundCoordinate. It then sets up one Dda2LineInterpolator per
 * axis, which Next advances by whole steps. Begin must come before Coordinates and Next in each
 * run.
 */
#include "render/internal/span/span_interpolator_linear.h"

#include <cmath>
#include <stdexcept>

namespace render::span {

namespace {

constexpr double kCoordinateLimit = 1152921504606846976.0;  // 2^60

}  // namespace

int64_t roundCoordinate(double v) {
  if (!(v == v)) return 0;
  if (v >= kCoordinateLimit) return static_cast<int64_t>(kCoordinateLimit);
  if (v <= -kCoordinateLimit) return -static_cast<int64_t>(kCoordinateLimit);
  return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

Dda2LineInterpolator::Dda2LineInterpolator(int64_t y1, int64_t y2, int64_t count)
    : cnt_(count < 1 ? 1 : count), y_(y1) {
  lft_ = (y2 - y1) / cnt_;
  rem_ = (y2 - y1) - lft_ * cnt_;
  mod_ = rem_;
  // This keeps the remainder positive so that Inc only carries upward: for 0 to -10 in 4 steps,
  // lft -2 and rem -2 become lft -3 and rem 2, giving -3, -5, -8, -10.
  if (mod_ <= 0) {
    mod_ += cnt_;
    rem_ += cnt_;
    --lft_;
  }
  mod_ -= cnt_;
}

SpanInterpolatorLinear::SpanInterpolatorLinear(const transform::TransAffine* transformer, int subpixelShift)
    : transformer_(transformer), subpixelShift_(subpixelShift) {
  if (subpixelShift < 0 || subpixelShift > 30) throw std::invalid_argument("subpixel shift out of range");
  subpixelScale_ = int64_t{1} << subpixelShift;
}

void SpanInterpolatorLinear::Begin(int64_t length, double x, double y) {
  if (transformer_ == nullptr) throw std::logic_error("span interpolator without a transform");
  const double scale = static_cast<double>(subpixelScale_);
  double tx = x, ty = y;
  transformer_->Transform(tx, ty);
  int64_t x1 = roundCoordinate(tx * scale);
  int64_t y1 = roundCoordinate(ty * scale);

  // The second end lies length pixels to the right, so after length calls to Next the position
  // reaches that transformed point.
  tx = x + static_cast<double>(length);
  ty = y;
  transformer_->Transform(tx, ty);
  int64_t x2 = roundCoordinate(tx * scale);
  int64_t y2 = roundCoordinate(ty * scale);

  int64_t count = length <= 0 ? 1 : length;
  liX_ = Dda2LineInterpolator(x1, x2, count);
  liY_ = Dda2LineInterpolator(y1, y2, count);
}

SpanInterpolatorLinear NewSpanInterpolatorLinear(const transform::TransAffine* transformer, int subpixelShift) {
  return SpanInterpolatorLinear(transformer, subpixelShift);
}

}  // namespace render::span
