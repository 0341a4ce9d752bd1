#include "render/internal/image/filter_lut.h"

#include <cmath>
#include <stdexcept>

namespace render::image {

namespace {

// Halves away from zero, as a 16-bit weight. Weights of the kernels here lie
// well inside the range; anything else (NaN included) is pinned to it rather
// than converted blindly.
int16_t roundWeight(double v) {
  if (!(v == v)) return 0;
  double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
  if (r >= INT16_MAX) return INT16_MAX;
  if (r <= INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(r);
}

// Radii beyond this would need more table than any machine holds; refusing
// them also keeps the ceiling inside the integer range.
constexpr double kMaxRadius = 1 << 20;

}  // namespace

void ImageFilterLUT::reallocLUT(double radius) {
  if (!(radius >= -kMaxRadius && radius <= kMaxRadius)) {
    throw std::invalid_argument("image filter radius out of range");
  }
  radius_ = radius;
  int64_t n = static_cast<int64_t>(std::ceil(radius));
  diameter_ = 2 * n;
  start_ = 1 - n;
  int64_t size = diameter_ * ImageSubpixelScale;
  if (weightArray_.Size() < size) weightArray_.Resize(size);
}

void ImageFilterLUT::Calculate(const FilterFunction& filter, bool normalize) {
  reallocLUT(filter.Radius());
  const int64_t pivot = diameter_ * (ImageSubpixelScale / 2);
  for (int64_t i = 0; i < pivot; ++i) {
    double x = static_cast<double>(i) / ImageSubpixelScale;
    int16_t w = roundWeight(ImageFilterScale * filter.CalcWeight(x));
    weightArray_.Set(pivot + i, w);
    weightArray_.Set(pivot - i, w);
  }
  weightArray_.Set(0, weightArray_.At(diameter_ * ImageSubpixelScale - 1));
  if (normalize) Normalize();
}

void ImageFilterLUT::Normalize() {
  // A table without taps can never reach the target sum.
  if (diameter_ <= 0) return;
  int flip = 1;
  for (int64_t i = 0; i < ImageSubpixelScale; ++i) {
    for (;;) {
      int64_t sum = 0;
      for (int64_t j = 0; j < diameter_; ++j) sum += weightArray_.At(j * ImageSubpixelScale + i);
      if (sum == ImageFilterScale) break;

      double k = static_cast<double>(ImageFilterScale) / static_cast<double>(sum);
      int64_t total = 0;
      for (int64_t j = 0; j < diameter_; ++j) {
        int64_t idx = j * ImageSubpixelScale + i;
        int16_t v = roundWeight(weightArray_.At(idx) * k);
        weightArray_.Set(idx, v);
        total += v;
      }

      // Spread the rounding excess over the taps, alternating outwards from
      // the centre.
      int64_t excess = total - ImageFilterScale;
      int16_t step = excess > 0 ? -1 : 1;
      for (int64_t j = 0; j < diameter_ && excess != 0; ++j) {
        flip ^= 1;
        int64_t tap = flip ? diameter_ / 2 + j / 2 : diameter_ / 2 - j / 2;
        int64_t idx = tap * ImageSubpixelScale + i;
        int16_t v = weightArray_.At(idx);
        if (v < ImageFilterScale) {
          weightArray_.Set(idx, static_cast<int16_t>(v + step));
          excess += step;
        }
      }
    }
  }

  const int64_t pivot = diameter_ * (ImageSubpixelScale / 2);
  for (int64_t i = 0; i < pivot; ++i) weightArray_.Set(pivot + i, weightArray_.At(pivot - i));
  weightArray_.Set(0, weightArray_.At(diameter_ * ImageSubpixelScale - 1));
}

std::span<const int16_t> ImageFilterLUT::Weights() const {
  int64_t n = diameter_ * ImageSubpixelScale;
  if (n <= 0) return {};
  return weightArray_.Data().first(static_cast<size_t>(n));
}

ImageFilterLUT NewImageFilterLUTWithFilter(const FilterFunction& filter, bool normalize) {
  ImageFilterLUT lut;
  lut.Calculate(filter, normalize);
  return lut;
}

}  // namespace render::image
