/*
 * Defines the out-of-line parts of the gradient generator: the radial distance, the bounds-checked
 * table lookup, and the two instantiations with factory functions that wrap a caller-owned colour
 * table.
 */
#include "render/internal/span/span_gradient.h"

#include <stdexcept>

#include "render/internal/basics/math.h"

namespace render::span {

int64_t GradientRadial::Calculate(int64_t x, int64_t y, int64_t d) const {
  // Unsigned, so that the squares wrap instead of overflowing; the low 32
  // bits are the same either way.
  uint64_t ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
  // The sum is cut to 32 bits before the root is taken, so for x = y = 2^16 the sum 2^33 becomes
  // 0.
  return basics::FastSqrt(static_cast<uint32_t>(ux * ux + uy * uy));
}

GradientColor GradientPrebuiltColorRGBA8::ColorAt(int64_t index) const {
  // Generate clamps its index into 0..Size()-1 first, so from there this throws only for an empty
  // table.
  if (index < 0 || index >= Size()) throw std::out_of_range("gradient colour index outside the table");
  return table_[static_cast<size_t>(index)];
}

template class SpanGradient<GradientLinearX>;
template class SpanGradient<GradientRadial>;

SpanGradient<GradientLinearX> NewLinearGradientFromLUT(SpanInterpolatorLinear& interpolator,
                                                       std::span<const GradientColor> table, double d1, double d2) {
  return NewSpanGradient(interpolator, GradientLinearX{}, GradientPrebuiltColorRGBA8(table), d1, d2);
}

SpanGradient<GradientRadial> NewRadialGradientFromLUT(SpanInterpolatorLinear& interpolator,
                                                      std::span<const GradientColor> table, double d1, double d2) {
  return NewSpanGradient(interpolator, GradientRadial{}, GradientPrebuiltColorRGBA8(table), d1, d2);
}

}  // namespace render::span
