// Walking a run of destination pixels through an affine transform in fixed
// point: the transform is evaluated only at the run's two ends, and the
// positions in between advance by integer steps.
#pragma once

#include <cstdint>

#include "render/internal/transform/trans_affine.h"

namespace render::span {

inline constexpr int defaultSubpixelShift = 8;
inline constexpr int defaultSubpixelScale = 1 << defaultSubpixelShift;

// Steps an integer from y1 to y2 in count equal steps without a division per
// step; the remainder is spread evenly over the steps.
class Dda2LineInterpolator {
 public:
  Dda2LineInterpolator() = default;
  // A count below 1 counts as 1.
  Dda2LineInterpolator(int64_t y1, int64_t y2, int64_t count);

  void Inc() {
    mod_ += rem_;
    y_ += lft_;
    if (mod_ > 0) {
      mod_ -= cnt_;
      ++y_;
    }
  }
  int64_t Y() const { return y_; }

 private:
  int64_t cnt_ = 1;
  int64_t lft_ = 0;
  int64_t rem_ = 0;
  int64_t mod_ = 0;
  int64_t y_ = 0;
};

// Maps destination pixels to source positions in 1/2^shift pixel. The
// transform is not owned and is read at every Begin, so later changes to it
// show in later runs.
class SpanInterpolatorLinear {
 public:
  // shift must lie in 0..30 (std::invalid_argument otherwise).
  explicit SpanInterpolatorLinear(const transform::TransAffine* transformer,
                                  int subpixelShift = defaultSubpixelShift);

  // Starts a run of length pixels at (x, y). Needs a transform
  // (std::logic_error otherwise).
  void Begin(int64_t length, double x, double y);
  void Coordinates(int64_t* x, int64_t* y) const {
    *x = liX_.Y();
    *y = liY_.Y();
  }
  void Next() {
    liX_.Inc();
    liY_.Inc();
  }

  int SubpixelShift() const { return subpixelShift_; }
  const transform::TransAffine* Transformer() const { return transformer_; }

 private:
  const transform::TransAffine* transformer_;
  int subpixelShift_;
  int64_t subpixelScale_;
  Dda2LineInterpolator liX_;
  Dda2LineInterpolator liY_;
};

SpanInterpolatorLinear NewSpanInterpolatorLinear(const transform::TransAffine* transformer,
                                                 int subpixelShift = defaultSubpixelShift);

// v rounded half away from zero. A NaN gives 0 and magnitudes are limited to
// 2^60, so a degenerate transform yields far-away positions (which the image
// source clamps) instead of an undefined conversion, and the steps between
// two positions cannot overflow.
int64_t roundCoordinate(double v);

}  // namespace render::span
