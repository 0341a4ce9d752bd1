#include "render/internal/span/span_image_filter.h"

#include <cmath>
#include <cstdint>

namespace render::span {

namespace {

// v + 0.5 truncated to an unsigned 32-bit value: 0 below zero (and for
// NaN), the largest value above the range.
int64_t roundRadius(double v) {
  double t = v + 0.5;
  if (!(t >= 0)) return 0;
  if (t >= 4294967296.0) return 4294967295;
  return static_cast<int64_t>(static_cast<uint32_t>(t));
}

}  // namespace

resampleRadii computeResampleRadii(const transform::TransAffine& t, double scaleLimit, double blurX, double blurY) {
  constexpr double kScale = image::ImageSubpixelScale;
  double sx = std::sqrt(t.SX * t.SX + t.SHX * t.SHX);
  double sy = std::sqrt(t.SHY * t.SHY + t.SY * t.SY);
  if (sx * sy > scaleLimit) {
    // Both from the product before either changes.
    double q = sx * sy;
    sx = sx * scaleLimit / q;
    sy = sy * scaleLimit / q;
  }
  // Written so that a NaN (from a degenerate transform) counts as below 1.
  if (!(sx >= 1)) sx = 1;
  if (!(sy >= 1)) sy = 1;
  if (sx > scaleLimit) sx = scaleLimit;
  if (sy > scaleLimit) sy = scaleLimit;
  sx *= blurX;
  sy *= blurY;
  if (!(sx >= 1)) sx = 1;
  if (!(sy >= 1)) sy = 1;
  return {roundRadius(kScale * sx), roundRadius(kScale * sy), roundRadius(kScale / sx), roundRadius(kScale / sy)};
}

}  // namespace render::span
