// The pieces of the image transform pipeline: the image source through
// which the span generators read an image (clamped at its edges), the
// sample generators behind one interface, and the span generator that the
// render loop drives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "render/internal/canvas2d/constants.h"
#include "render/internal/canvas2d/image.h"
#include "render/internal/color/rgba8.h"
#include "render/internal/order/order.h"
#include "render/internal/pixfmt/blender/composite_blenders.h"
#include "render/internal/span/span_image_filter.h"

namespace render::canvas2d {

// Reads a facade image pixel by pixel, clamping coordinates into it. Each
// answer is a view of the last pixel handed out, valid until the next call.
class imagePixelFormat {
 public:
  // The image (which may be null) must outlive the source.
  explicit imagePixelFormat(const Image* img) : img_(img) {}

  int64_t Width() const { return img_ == nullptr ? 0 : img_->Width(); }
  int64_t Height() const { return img_ == nullptr ? 0 : img_->Height(); }
  order::RGBA OrderType() const { return {}; }
  // Row y's width * 4 bytes, or an empty row.
  std::span<const uint8_t> RowPtr(int64_t y) const {
    return img_ == nullptr ? std::span<const uint8_t>() : img_->RowPtr(y);
  }
  // The pixel without clamping; (0, 0, 0, 0) outside the image.
  color::RGBA8<color::Linear> Pixel(int64_t x, int64_t y) const;

  // The length is not used: runs are read pixel by pixel.
  std::span<const uint8_t> Span(int64_t x, int64_t y, int64_t length) {
    x_ = x0_ = x;
    y_ = y;
    return pixelSliceClamped(x_, y_);
  }
  std::span<const uint8_t> NextX() { return pixelSliceClamped(++x_, y_); }
  std::span<const uint8_t> NextY() {
    x_ = x0_;
    return pixelSliceClamped(x0_, ++y_);
  }

 private:
  // The pixel nearest to (x, y) inside the image, or transparent black when
  // the image holds no such pixel.
  std::span<const uint8_t> pixelSliceClamped(int64_t x, int64_t y);

  const Image* img_;
  int64_t x_ = 0;
  int64_t y_ = 0;
  int64_t x0_ = 0;
  std::array<uint8_t, 4> pixelBuf_{};
  // The last row looked up (its bytes, not their values, stay the same
  // while the image is drawn from).
  int64_t rowY_ = -1;
  std::span<const uint8_t> row_;
};

using ImageColor = span::ImageColor;

// Fills every colour of the list for the run that starts at pixel (x, y).
class imageSampleGenerator {
 public:
  virtual ~imageSampleGenerator() = default;
  virtual void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) = 0;
};

// A sample generator that must see each drawing before its first run.
class imageSamplePreparer {
 public:
  virtual ~imageSamplePreparer() = default;
  virtual void Prepare() = 0;
};

// One of the span package's image generators behind the interface.
template <class G>
class sampleGeneratorOf final : public imageSampleGenerator {
 public:
  template <class... Args>
  explicit sampleGeneratorOf(Args&&... args) : gen_(std::forward<Args>(args)...) {}
  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) override { gen_.Generate(colors, x, y); }

 private:
  G gen_;
};

template <class G>
class preparedSampleGeneratorOf final : public imageSampleGenerator, public imageSamplePreparer {
 public:
  template <class... Args>
  explicit preparedSampleGeneratorOf(Args&&... args) : gen_(std::forward<Args>(args)...) {}
  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y) override { gen_.Generate(colors, x, y); }
  void Prepare() override { gen_.Prepare(); }

 private:
  G gen_;
};

using nearestGenerator = sampleGeneratorOf<span::SpanImageFilterRGBANN<imagePixelFormat>>;
using bilinearGenerator = sampleGeneratorOf<span::SpanImageFilterRGBABilinear<imagePixelFormat>>;
using filter2x2Generator = sampleGeneratorOf<span::SpanImageFilterRGBA2x2<imagePixelFormat>>;
using filterGenerator = sampleGeneratorOf<span::SpanImageFilterRGBA<imagePixelFormat>>;
using resampleGenerator = preparedSampleGeneratorOf<span::SpanImageResampleRGBAAffine<imagePixelFormat>>;

// Samples the image and then, when a blend mode other than BlendDst is set,
// composites the blend colour onto each sample, and scales each sample by
// the blend colour's alpha when that is not 255.
class imageSpanGenerator {
 public:
  imageSpanGenerator(std::unique_ptr<imageSampleGenerator> sample, int blendMode, Color blendColor);

  void Generate(std::span<ImageColor> colors, int64_t x, int64_t y, int64_t length);
  void Prepare();


 private:
  std::unique_ptr<imageSampleGenerator> sample_;
  int blendMode_;
  Color blendColor_;
  pixfmt::blender::CompositeBlender<color::Linear, order::RGBA> compBlender_;
  bool hasCompOp_;
};

imageSpanGenerator newImageSpanGenerator(std::unique_ptr<imageSampleGenerator> sample, int blendMode,
                                         Color blendColor);

}  // namespace render::canvas2d
