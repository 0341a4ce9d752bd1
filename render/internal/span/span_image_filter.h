// Image span generators: the colours of a run of destination pixels sampled
// from a source image through the linear interpolator, by nearest
// neighbour, bilinear weights, a 2 by 2 or general filter table, or area
// resampling for reductions. All arithmetic inside a run is integer.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "render/internal/color/rgba8.h"
#include "render/internal/image/filter_lut.h"
#include "render/internal/span/span_interpolator_linear.h"

namespace render::span {

using ImageColor = color::RGBA8<color::Linear>;

// The image a generator reads. Span(x, y, length) answers the bytes of pixel
// (x, y), NextX the pixel right of the last one, NextY the pixel below the
// first pixel of the last Span; a pixel exists when its run holds at least 4
// bytes. OrderType gives the byte positions of R, G, B and A.
template <class S>
concept ImageSource = requires(S& s, int64_t v) {
  { s.Span(v, v, v) } -> std::convertible_to<std::span<const uint8_t>>;
  { s.NextX() } -> std::convertible_to<std::span<const uint8_t>>;
  { s.NextY() } -> std::convertible_to<std::span<const uint8_t>>;
  { s.OrderType().IdxR() } -> std::convertible_to<int>;
  { s.OrderType().IdxG() } -> std::convertible_to<int>;
  { s.OrderType().IdxB() } -> std::convertible_to<int>;
  { s.OrderType().IdxA() } -> std::convertible_to<int>;
};

namespace detail {

struct channelIndexes {
  int r, g, b, a;
};

// The source's byte positions, which index 4-byte pixels.
template <class S>
channelIndexes orderOf(S& source) {
  auto o = source.OrderType();
  channelIndexes idx{o.IdxR(), o.IdxG(), o.IdxB(), o.IdxA()};
  for (int i : {idx.r, idx.g, idx.b, idx.a}) {
    if (i < 0 || i > 3) throw std::out_of_range("image source channel position outside its pixel");
  }
  return idx;
}

inline uint8_t clampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The filters' final step: negatives to 0, alpha at most 255 and the colour
// at most alpha (the result is premultiplied).
inline ImageColor premultipliedResult(int64_t r, int64_t g, int64_t b, int64_t a) {
  if (r < 0) r = 0;
  if (g < 0) g = 0;
  if (b < 0) b = 0;
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  if (r > a) r = a;
  if (g > a) g = a;
  if (b > a) b = a;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// The product of two filter-table weights, rounded, at the table's scale.
inline int64_t weightProduct(int64_t wy, int64_t wx) {
  return (wy * wx + image::ImageFilterScale / 2) >> image::ImageFilterShift;
}

// weight * each of the first four bytes of p, when p is a pixel.
inline void accumulate(int64_t (&sum)[4], std::span<const uint8_t> p, int64_t weight) {
  if (p.size() < 4) return;
  for (int i = 0; i < 4; ++i) sum[i] += weight * p[i];
}

}  // namespace detail

// What every image generator shares: the source, the interpolator, the
// filter table (or none) and the filter offset, 0.5 pixel in both
// directions so that each destination pixel is sampled at its centre.
template <ImageSource Source>
class SpanImageFilter {
 public:
  // Source, interpolator and table are not owned; the table may be absent.
  SpanImageFilter(Source& source, SpanInterpolatorLinear& interpolator, const image::ImageFilterLUT* filter)
      : source_(&source), interpolator_(&interpolator), filter_(filter) {}

  void Prepare() {}

 protected:
  Source* source_;
  SpanInterpolatorLinear* interpolator_;
  const image::ImageFilterLUT* filter_;
  double dxDbl_ = 0.5;
  double dyDbl_ = 0.5;
  int64_t dxInt_ = image::ImageSubpixelScale / 2;
  int64_t dyInt_ = image::ImageSubpixelScale / 2;

  // Starts the run of n pixels at the centre of (x, y).
  void beginRun(size_t n, int64_t x, int64_t y) {
    interpolator_->Begin(static_cast<int64_t>(n), static_cast<double>(x) + dxDbl_,
                         static_cast<double>(y) + dyDbl_);
  }
  void coordinates(int64_t* x, int64_t* y) const { interpolator_->Coordinates(x, y); }

  // The current sample point moved back by the filter offset: the source
  // pixel (xl, yl) at or before it and the subpixel parts (fx, fy).
  struct samplePoint {
    int64_t xl, yl, fx, fy;
  };
  samplePoint offsetSample() const {
    int64_t sx, sy;
    coordinates(&sx, &sy);
    sx -= dxInt_;
    sy -= dyInt_;
    return {sx >> image::ImageSubpixelShift, sy >> image::ImageSubpixelShift, sx & image::ImageSubpixelMask,
            sy & image::ImageSubpixelMask};
  }
  void next() { interpolator_->Next(); }
  // The weights of a usable table, else an empty list.
  std::span<const int16_t> weights() const {
    return filter_ == nullptr ? std::span<const int16_t>() : filter_->Weights();
  }
};

// Nearest neighbour: the source pixel under each destination pixel's centre.
template <ImageSource Source>
class SpanImageFilterRGBANN : public SpanImageFilter<Source> {
 public:
  using SpanImageFilter<Source>::SpanImageFilter;

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) {
    if (colors.empty()) return;
    const detail::channelIndexes idx = detail::orderOf(*this->source_);
    this->beginRun(colors.size(), x, y);
    for (ImageColor& c : colors) {
      int64_t sx, sy;
      this->coordinates(&sx, &sy);
      std::span<const uint8_t> p = this->source_->Span(sx >> image::ImageSubpixelShift,
                                                       sy >> image::ImageSubpixelShift, 1);
      c = p.size() < 4 ? ImageColor{} : ImageColor{p[idx.r], p[idx.g], p[idx.b], p[idx.a]};
      this->next();
    }
  }
};

// Bilinear weights of the four pixels around the sample point; no table.
// Bytes 0 to 3 of the source pixels give R, G, B and A.
template <ImageSource Source>
class SpanImageFilterRGBABilinear : public SpanImageFilter<Source> {
 public:
  using SpanImageFilter<Source>::SpanImageFilter;

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) {
    if (colors.empty()) return;
    constexpr int64_t kScale = image::ImageSubpixelScale;
    this->beginRun(colors.size(), x, y);
    for (ImageColor& c : colors) {
      const auto [xl, yl, fx, fy] = this->offsetSample();
      int64_t sum[4];
      std::fill(std::begin(sum), std::end(sum), kScale * kScale / 2);

      detail::accumulate(sum, this->source_->Span(xl, yl, 2), (kScale - fx) * (kScale - fy));
      detail::accumulate(sum, this->source_->NextX(), fx * (kScale - fy));
      detail::accumulate(sum, this->source_->NextY(), (kScale - fx) * fy);
      detail::accumulate(sum, this->source_->NextX(), fx * fy);

      const int shift = 2 * image::ImageSubpixelShift;
      c = {detail::clampByte(sum[0] >> shift), detail::clampByte(sum[1] >> shift), detail::clampByte(sum[2] >> shift),
           detail::clampByte(sum[3] >> shift)};
      this->next();
    }
  }
};

// The four pixels around the sample point weighted from a table of diameter
// 2. Without a table (or weights) the colours are left as they are.
template <ImageSource Source>
class SpanImageFilterRGBA2x2 : public SpanImageFilter<Source> {
 public:
  using SpanImageFilter<Source>::SpanImageFilter;

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) {
    if (colors.empty()) return;
    const std::span<const int16_t> w = this->weights();
    if (w.empty()) return;
    // Within the table for every fx, fy: at most o + 511 < diameter * 256.
    const int64_t o = (this->filter_->Diameter() / 2 - 1) * image::ImageSubpixelScale;
    auto weight = [&](int64_t i, int64_t j) {
      return detail::weightProduct(w[static_cast<size_t>(i)], w[static_cast<size_t>(j)]);
    };
    this->beginRun(colors.size(), x, y);
    for (ImageColor& c : colors) {
      const auto [xl, yl, fx, fy] = this->offsetSample();
      int64_t sum[4] = {0, 0, 0, 0};

      detail::accumulate(sum, this->source_->Span(xl, yl, 2), weight(o + fx + 256, o + fy + 256));
      detail::accumulate(sum, this->source_->NextX(), weight(o + fx, o + fy + 256));
      detail::accumulate(sum, this->source_->NextY(), weight(o + fx + 256, o + fy));
      detail::accumulate(sum, this->source_->NextX(), weight(o + fx, o + fy));

      for (int64_t& s : sum) s >>= image::ImageFilterShift;
      // Unlike the general filter, negative sums are kept (as their low
      // byte): the diameter-2 kernels here have no negative lobes.
      if (sum[3] > 255) sum[3] = 255;
      for (int i = 0; i < 3; ++i) sum[i] = std::min(sum[i], sum[3]);
      c = {static_cast<uint8_t>(sum[0]), static_cast<uint8_t>(sum[1]), static_cast<uint8_t>(sum[2]),
           static_cast<uint8_t>(sum[3])};
      this->next();
    }
  }
};

// The diameter by diameter pixels around the sample point weighted from the
// table. Without a table (or weights) the colours are left as they are.
template <ImageSource Source>
class SpanImageFilterRGBA : public SpanImageFilter<Source> {
 public:
  using SpanImageFilter<Source>::SpanImageFilter;

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) {
    if (colors.empty()) return;
    const std::span<const int16_t> w = this->weights();
    if (w.empty()) return;
    const int64_t d = this->filter_->Diameter();
    const int64_t start = this->filter_->Start();
    this->beginRun(colors.size(), x, y);
    for (ImageColor& c : colors) {
      const auto [xl, yl, fx, fy] = this->offsetSample();
      // Indexes reach at most 255 + (d - 1) * 256, the table's last entry.
      int64_t yh = image::ImageSubpixelMask - fy;
      int64_t sum[4] = {0, 0, 0, 0};

      std::span<const uint8_t> p = this->source_->Span(xl + start, yl + start, d);
      for (int64_t row = 0;; ++row) {
        const int64_t wy = w[static_cast<size_t>(yh)];
        int64_t xh = image::ImageSubpixelMask - fx;
        for (int64_t col = 0;; ++col) {
          if (p.size() >= 4) {
            detail::accumulate(sum, p, detail::weightProduct(wy, w[static_cast<size_t>(xh)]));
          }
          if (col + 1 >= d) break;
          xh += image::ImageSubpixelScale;
          p = this->source_->NextX();
        }
        if (row + 1 >= d) break;
        yh += image::ImageSubpixelScale;
        p = this->source_->NextY();
      }

      for (int64_t& s : sum) s >>= image::ImageFilterShift;
      c = detail::premultipliedResult(sum[0], sum[1], sum[2], sum[3]);
      this->next();
    }
  }
};

// How far each destination pixel reaches into the source, in 1/256 pixel.
struct resampleRadii {
  int64_t rx, ry, rxInv, ryInv;
};

// The radii for a transform (destination to source) with the given limit
// and blur.
resampleRadii computeResampleRadii(const transform::TransAffine& t, double scaleLimit, double blurX, double blurY);

// Area resampling for reductions: the filter is stretched by the transform's
// scale (up to the scale limit) so that every source pixel under the
// destination pixel contributes.
template <ImageSource Source>
class SpanImageResampleAffine : public SpanImageFilter<Source> {
 public:
  SpanImageResampleAffine(Source& source, SpanInterpolatorLinear& interpolator, const image::ImageFilterLUT* filter)
      : SpanImageFilter<Source>(source, interpolator, filter) {}

  // Sets the radii from the interpolator's transform; call before Generate.
  // Without a transform the radii stay as they are.
  void Prepare() {
    const transform::TransAffine* t = this->interpolator_->Transformer();
    if (t == nullptr) return;
    resampleRadii r = computeResampleRadii(*t, scaleLimit_, blurX_, blurY_);
    rx_ = r.rx;
    ry_ = r.ry;
    rxInv_ = r.rxInv;
    ryInv_ = r.ryInv;
  }

 protected:
  double scaleLimit_ = 200;
  double blurX_ = 1;
  double blurY_ = 1;
  int64_t rx_ = image::ImageSubpixelScale;
  int64_t ry_ = image::ImageSubpixelScale;
  int64_t rxInv_ = image::ImageSubpixelScale;
  int64_t ryInv_ = image::ImageSubpixelScale;
};

template <ImageSource Source>
class SpanImageResampleRGBAAffine : public SpanImageResampleAffine<Source> {
 public:
  using SpanImageResampleAffine<Source>::SpanImageResampleAffine;

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) {
    if (colors.empty()) return;
    this->beginRun(colors.size(), x, y);
    if (this->filter_ == nullptr) {
      SpanImageFilterRGBABilinear<Source> bilinear(*this->source_, *this->interpolator_, nullptr);
      bilinear.Generate(colors, x, y);
      return;
    }
    constexpr int64_t kShift = image::ImageSubpixelShift;
    constexpr int64_t kMask = image::ImageSubpixelMask;
    const int64_t d = this->filter_->Diameter();
    const int64_t filterScale = d * image::ImageSubpixelScale;
    const int64_t radiusX = (d * this->rx_) >> 1;
    const int64_t radiusY = (d * this->ry_) >> 1;
    const int64_t lenX = (d * this->rx_ + kMask) >> kShift;
    const detail::channelIndexes idx = detail::orderOf(*this->source_);
    const std::span<const int16_t> w = this->filter_->Weights();
    const int64_t n = static_cast<int64_t>(w.size());

    for (ImageColor& c : colors) {
      int64_t sx, sy;
      this->coordinates(&sx, &sy);
      sx += this->dxInt_ - radiusX;
      sy += this->dyInt_ - radiusY;
      const int64_t xl = sx >> kShift;
      const int64_t yl = sy >> kShift;
      int64_t yh = (this->ryInv_ * (kMask - (sy & kMask))) >> kShift;
      const int64_t xh0 = (this->rxInv_ * (kMask - (sx & kMask))) >> kShift;
      int64_t sum[4] = {0, 0, 0, 0};  // R, G, B, A
      int64_t total = 0;

      std::span<const uint8_t> p = this->source_->Span(xl, yl, lenX);
      // The inverse radii are at least 1 (Prepare), so both loops end.
      while (yh < n) {
        const int64_t wy = w[static_cast<size_t>(yh)];
        int64_t xh = xh0;
        while (xh < n) {
          const int64_t weight = detail::weightProduct(wy, w[static_cast<size_t>(xh)]);
          if (p.size() >= 4) {
            sum[0] += p[idx.r] * weight;
            sum[1] += p[idx.g] * weight;
            sum[2] += p[idx.b] * weight;
            sum[3] += p[idx.a] * weight;
          }
          total += weight;
          xh += this->rxInv_;
          if (xh >= filterScale) break;
          p = this->source_->NextX();
        }
        yh += this->ryInv_;
        if (yh >= filterScale) break;
        p = this->source_->NextY();
      }

      if (total > 0) {
        for (int64_t& s : sum) s /= total;
      }
      c = detail::premultipliedResult(sum[0], sum[1], sum[2], sum[3]);
      this->next();
    }
  }
};

}  // namespace render::span
