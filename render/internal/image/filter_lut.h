// The fixed-point weight table of an image filter: 14-bit weights sampled at
// 256 subpixel positions per pixel, normalised so that the taps of every
// subpixel offset add up to 16384 (up to the rounding noted at Normalize).
#pragma once

#include <cstdint>
#include <span>

#include "render/internal/array/pod_array.h"
#include "render/internal/image/filters.h"

namespace render::image {

// Source positions are counted in 1/256 pixel, weights in 1/16384.
inline constexpr int ImageSubpixelShift = 8;
inline constexpr int ImageSubpixelScale = 1 << ImageSubpixelShift;
inline constexpr int ImageSubpixelMask = ImageSubpixelScale - 1;
inline constexpr int ImageFilterShift = 14;
inline constexpr int ImageFilterScale = 1 << ImageFilterShift;
inline constexpr int ImageFilterMask = ImageFilterScale - 1;

// The weight of tap j (relative to Start) at subpixel offset i is entry
// j * 256 + i. The table is symmetric about its centre entry Diameter * 128.
class ImageFilterLUT {
 public:
  ImageFilterLUT() = default;

  void Calculate(const FilterFunction& filter, bool normalize);
  // Makes the taps of every subpixel offset add up to 16384, then mirrors the
  // table. Because the mirror runs after the per-offset correction, the taps
  // of an offset may end up a few units off 16384 for the wider kernels.
  void Normalize();

  double Radius() const { return radius_; }
  int64_t Diameter() const { return diameter_; }
  int64_t Start() const { return start_; }
  // The Diameter * 256 weights in use (the storage may be larger).
  std::span<const int16_t> Weights() const;
  // The whole storage; it only grows.
  const array::PodArray<int16_t>& WeightArray() const { return weightArray_; }

 private:
  void reallocLUT(double radius);

  double radius_ = 0;
  int64_t diameter_ = 0;
  int64_t start_ = 0;
  array::PodArray<int16_t> weightArray_;
};

ImageFilterLUT NewImageFilterLUTWithFilter(const FilterFunction& filter, bool normalize);

}  // namespace render::image
