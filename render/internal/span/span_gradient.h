// The gradient span generator: colours a run of pixels from a colour table
// by each pixel's distance along a gradient (linear along x, or radial from
// the origin) in the gradient space that the interpolator's transform
// defines. Distances are counted in 1/16 pixel.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "render/internal/color/rgba8.h"
#include "render/internal/span/span_interpolator_linear.h"

namespace render::span {

inline constexpr int GradientSubpixelShift = 4;
inline constexpr int GradientSubpixelScale = 1 << GradientSubpixelShift;
inline constexpr int GradientSubpixelMask = GradientSubpixelScale - 1;

using GradientColor = color::RGBA8<color::Linear>;

struct GradientLinearX {
  int64_t Calculate(int64_t x, int64_t y, int64_t d) const { return x; }
};

struct GradientRadial {
  // The approximate integer square root of x^2 + y^2, the sum kept to its
  // low 32 bits.
  int64_t Calculate(int64_t x, int64_t y, int64_t d) const;
};

template <class G>
concept GradientFunction = requires(const G& g, int64_t v) {
  { g.Calculate(v, v, v) } -> std::convertible_to<int64_t>;
};

// A view of a colour table that the caller owns, so later changes to the
// table show in the colours generated.
class GradientPrebuiltColorRGBA8 {
 public:
  explicit GradientPrebuiltColorRGBA8(std::span<const GradientColor> table) : table_(table) {}

  int64_t Size() const { return static_cast<int64_t>(table_.size()); }
  // The index must lie inside the table (std::out_of_range otherwise).
  GradientColor ColorAt(int64_t index) const;

 private:
  std::span<const GradientColor> table_;
};

template <GradientFunction G>
class SpanGradient {
 public:
  // d1, d2 in pixels: where the table starts and ends. The interpolator is
  // not owned.
  SpanGradient(SpanInterpolatorLinear& interpolator, G gradientFunction, GradientPrebuiltColorRGBA8 colorFunction,
               double d1, double d2)
      : interpolator_(&interpolator),
        gradientFunction_(gradientFunction),
        colorFunction_(colorFunction),
        d1_(roundCoordinate(d1 * GradientSubpixelScale)),
        d2_(roundCoordinate(d2 * GradientSubpixelScale)),
        downscaleShift_(interpolator.SubpixelShift() > GradientSubpixelShift
                            ? interpolator.SubpixelShift() - GradientSubpixelShift
                            : 0) {}

  void Prepare() {}

  // Fills length colours (at most as many as the list holds) for the run
  // that starts at pixel (x, y).
  void Generate(std::span<GradientColor> colors, int64_t x, int64_t y, int64_t length) {
    if (length > static_cast<int64_t>(colors.size())) length = static_cast<int64_t>(colors.size());
    if (length <= 0) return;
    int64_t dd = d2_ - d1_;
    if (dd < 1) dd = 1;
    interpolator_->Begin(length, static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
    for (int64_t i = 0; i < length; ++i) {
      int64_t sx, sy;
      interpolator_->Coordinates(&sx, &sy);
      int64_t d = gradientFunction_.Calculate(sx >> downscaleShift_, sy >> downscaleShift_, d2_);
      int64_t n = colorFunction_.Size();
      // Positions are at most 2^60, so the product fits in 128 bits.
      __int128 index = static_cast<__int128>(d - d1_) * n / dd;
      if (index < 0) index = 0;
      if (index >= n) index = n - 1;
      colors[static_cast<size_t>(i)] = colorFunction_.ColorAt(static_cast<int64_t>(index));
      interpolator_->Next();
    }
  }

  int64_t D1() const { return d1_; }
  int64_t D2() const { return d2_; }
  int DownscaleShift() const { return downscaleShift_; }

 private:
  SpanInterpolatorLinear* interpolator_;
  G gradientFunction_;
  GradientPrebuiltColorRGBA8 colorFunction_;
  int64_t d1_;
  int64_t d2_;
  int downscaleShift_;
};

template <GradientFunction G>
SpanGradient<G> NewSpanGradient(SpanInterpolatorLinear& interpolator, G gradientFunction,
                                GradientPrebuiltColorRGBA8 colorFunction, double d1, double d2) {
  return SpanGradient<G>(interpolator, gradientFunction, colorFunction, d1, d2);
}

SpanGradient<GradientLinearX> NewLinearGradientFromLUT(SpanInterpolatorLinear& interpolator,
                                                       std::span<const GradientColor> table, double d1, double d2);
SpanGradient<GradientRadial> NewRadialGradientFromLUT(SpanInterpolatorLinear& interpolator,
                                                      std::span<const GradientColor> table, double d1, double d2);

extern template class SpanGradient<GradientLinearX>;
extern template class SpanGradient<GradientRadial>;

}  // namespace render::span
