// Drawing an image, or a rectangle of it, into a destination parallelogram:
// the destination is mapped back into the image by an affine transform, its
// outline is rasterised, and every covered pixel takes a colour sampled
// from the image by the generator that the filter settings choose.
#include "render/internal/canvas2d/image_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/internal/basics/path_commands.h"
#include "render/internal/canvas2d/canvas2d.h"
#include "render/internal/conv/conv_transform.h"
#include "render/internal/renderer/scanline/render_scanlines.h"

namespace render::canvas2d {

// --- The image source ---

color::RGBA8<color::Linear> imagePixelFormat::Pixel(int64_t x, int64_t y) const {
  // A source with no image reads every pixel as all zeros, which is transparent black.
  if (img_ == nullptr) return {};
  // GetPixel keeps R in the lowest byte and returns 0 for any pixel outside the image.
  uint32_t p = img_->GetPixel(x, y);
  return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
          static_cast<uint8_t>(p >> 24)};
}

// Coordinates are clamped to the nearest edge pixel, so reads past the border repeat the edge. The
// returned span views pixelBuf_, so the next call overwrites it.
std::span<const uint8_t> imagePixelFormat::pixelSliceClamped(int64_t x, int64_t y) {
  if (img_ != nullptr && !img_->Data.empty() && img_->Width() > 0 && img_->Height() > 0) {
    x = std::clamp<int64_t>(x, 0, img_->Width() - 1);
    y = std::clamp<int64_t>(y, 0, img_->Height() - 1);
    // Only the last row fetched is kept, so a run of reads on one row calls RowPtr once.
    if (y != rowY_) {
      row_ = img_->RowPtr(y);
      rowY_ = y;
    }
    // RowPtr returns an empty row when the image cannot supply all of it, and then every x fails
    // this test.
    if (static_cast<uint64_t>(x) < row_.size() / 4) {
      std::memcpy(pixelBuf_.data(), row_.data() + 4 * x, 4);
      return pixelBuf_;
    }
  }
  // Reached for a null or empty image, or for a row the image cannot supply; the result is
  // transparent black.
  pixelBuf_ = {0, 0, 0, 0};
  return pixelBuf_;
}

// --- The span generator ---

imageSpanGenerator::imageSpanGenerator(std::unique_ptr<imageSampleGenerator> sample, int blendMode,
                                       Color blendColor)
    : sample_(std::move(sample)), blendMode_(blendMode), blendColor_(blendColor), hasCompOp_(blendMode != BlendDst) {
  // A composite operation is set up only for modes other than BlendDst.
  if (hasCompOp_) compBlender_.op = blendModeToCompOp(blendMode);
}

imageSpanGenerator newImageSpanGenerator(std::unique_ptr<imageSampleGenerator> sample, int blendMode,
                                         Color blendColor) {
  return imageSpanGenerator(std::move(sample), blendMode, blendColor);
}

void imageSpanGenerator::Prepare() {
  // Preparation is forwarded only to sample generators that also implement imageSamplePreparer;
  // any other generator is left as it is.
  if (auto* p = dynamic_cast<imageSamplePreparer*>(sample_.get())) p->Prepare();
}

void imageSpanGenerator::Generate(std::span<ImageColor> colors, int64_t x, int64_t y, int64_t length) {
  // A null sampler, a length of zero or less, or an empty buffer writes nothing.
  if (sample_ == nullptr || length <= 0 || colors.empty()) return;
  // The length is capped to the buffer, so a request for 300 colours with room for 256 fills 256.
  if (static_cast<uint64_t>(length) > colors.size()) length = static_cast<int64_t>(colors.size());
  std::span<ImageColor> run = colors.first(static_cast<size_t>(length));
  sample_->Generate(run, x, y);
  if (hasCompOp_) {
    // The sample is the destination; the blend colour, opaque, the source.
    for (ImageColor& c : run) {
      std::array<uint8_t, 4> px{c.R, c.G, c.B, c.A};
      // The blend colour is applied with alpha 255 and cover 255, whatever its own alpha is; that
      // alpha is applied after this step.
      compBlender_.BlendPix(pixfmt::blender::PixelView(px), blendColor_.R, blendColor_.G, blendColor_.B, 255, 255);
      c = {px[0], px[1], px[2], px[3]};
    }
  }
  // A translucent blend colour scales all four channels, alpha included, which keeps the colour
  // premultiplied. For example, with alpha 128 a red of 200 becomes about 100.
  if (blendColor_.A != 255) {
    const uint8_t a = blendColor_.A;
    for (ImageColor& c : run) {
      c = {color::RGBA8Multiply(a, c.R), color::RGBA8Multiply(a, c.G), color::RGBA8Multiply(a, c.B),
           color::RGBA8Multiply(a, c.A)};
    }
  }
}

// --- The facade's image drawing ---

namespace {

base::Error errImageNil() { return base::Error::New("image is nil"); }

}  // namespace

base::Error Canvas2D::TransformImageSimple(const Image* image, double dstX1, double dstY1, double dstX2,
                                           double dstY2) {
  // The null check must come first, because the whole-image call reads Width and Height.
  if (image == nullptr) return errImageNil();
  return TransformImage(image, 0, 0, image->Width(), image->Height(), dstX1, dstY1, dstX2, dstY2);
}

base::Error Canvas2D::TransformImage(const Image* image, int64_t imgX1, int64_t imgY1, int64_t imgX2,
                                     int64_t imgY2, double dstX1, double dstY1, double dstX2, double dstY2) {
  if (image == nullptr) return errImageNil();
  // Only the outer bounds are checked, so an empty source rectangle passes here. renderImage then
  // draws nothing for it.
  if (imgX1 < 0 || imgY1 < 0 || imgX2 > image->Width() || imgY2 > image->Height()) {
    return base::Error::New("invalid source rectangle bounds");
  }
  // The path must be set before renderImage, because the direct path reads path_ and the general
  // loop rasterises it.
  setImagePathRect(dstX1, dstY1, dstX2, dstY2);
  // Only three corners are passed: (x1,y1), (x2,y1) and (x2,y2). The fourth corner follows from
  // the parallelogram.
  const std::array<double, 6> parallelogram{dstX1, dstY1, dstX2, dstY1, dstX2, dstY2};
  return renderImage(image, imgX1, imgY1, imgX2, imgY2, parallelogram);
}

// The path is replaced by a closed rectangle whose corners run in order from (x1,y1). This is the
// move, three lines and end of polygon that nearestDirectApplies expects.
void Canvas2D::setImagePathRect(double x1, double y1, double x2, double y2) {
  path_.RemoveAll();
  hasLastCtrl_ = false;
  path_.MoveTo(x1, y1);
  hasLastCtrl_ = false;
  path_.LineTo(x2, y1);
  hasLastCtrl_ = false;
  path_.LineTo(x2, y2);
  hasLastCtrl_ = false;
  path_.LineTo(x1, y2);
  hasLastCtrl_ = false;
  path_.ClosePolygon(basics::PathFlagsNone);
}

void Canvas2D::addCurrentPathToRasterizer() {
  // Nothing is added for an empty path or a missing rasteriser.
  if (path_.TotalVertices() == 0 || rasterizer_ == nullptr) return;
  convCurve_.Rewind(0);
  // Vertices come through the curve converter and then the world transform, so the outline reaches
  // the rasteriser in device coordinates.
  conv::ConvTransform<conv::ConvCurve, transform::TransAffine> transformed(convCurve_, transform_);
  for (basics::PathVertex v = transformed.Vertex(); !basics::IsStop(v.Cmd); v = transformed.Vertex()) {
    rasterizer_->AddVertex(v.X, v.Y, v.Cmd);
  }
}

base::Error Canvas2D::renderImage(const Image* image, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                  std::span<const double> parallelogram) {
  if (image == nullptr || image->RenBuf() == nullptr) return base::Error::New("image or image buffer is nil");
  if (parallelogram.size() != 6) return base::Error::New("parallelogram must have exactly 6 elements");
  if (rasterizer_ == nullptr || scanline_ == nullptr || spanAllocator_ == nullptr) {
    return base::Error::New("render pipeline is not initialized");
  }
  // A source of no width or height has no mapping into the destination
  // (its inverse is not finite); like an empty destination it draws nothing.
  if (x1 == x2 || y1 == y2) return {};

  // Source to destination, then the world transform; inverted, it takes a
  // destination pixel back into the image.
  const std::array<double, 6> src{static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                                  static_cast<double>(y1), static_cast<double>(x2), static_cast<double>(y2)};
  std::array<double, 6> dst;
  std::copy(parallelogram.begin(), parallelogram.end(), dst.begin());
  // This transform maps the source rectangle onto the parallelogram. The world transform is
  // applied after it, and the inversion lets each destination pixel find its image coordinates.
  transform::TransAffine mapping = transform::NewTransAffineParlToParl(src, dst);
  mapping.Multiply(transform_);
  mapping.Invert();

  // Cells from any earlier drawing are dropped before this outline is added.
  rasterizer_->Reset();
  rasterizer_->FillingRule(evenOddFlag_ ? basics::FillEvenOdd : basics::FillNonZero);

  // The interpolator keeps a pointer to mapping, which stays alive for the rest of this call.
  span::SpanInterpolatorLinear interpolator(&mapping, span::defaultSubpixelShift);

  // Image colours are always blended as premultiplied colours.
  baseRendererAdapter* ren =
      blendMode_ == BlendAlpha || renBaseCompPre_ == nullptr ? renBasePre_.get() : renBaseCompPre_.get();
  pixelRect rect;
  // The direct path draws without the rasteriser, so the outline is never added to it. rect is
  // filled only when the check succeeds.
  if (ren != nullptr && nearestDirectApplies(*image, mapping, ren, &rect)) {
    renderNearestDirect(*image, mapping, interpolator, *ren, rect);
    return {};
  }

  addCurrentPathToRasterizer();
  // The generator refers to source and interpolator, both of which are locals that outlive the
  // scanline rendering below.
  imagePixelFormat source(image);
  imageSpanGenerator spanGen =
      newImageSpanGenerator(newImageFilterGenerator(source, interpolator), imageBlendMode_, imageBlendColor_);
  // Without a renderer nothing is drawn, yet no error is returned.
  if (ren != nullptr) {
    renderer::scanline::RenderScanlinesAA(*rasterizer_, *scanline_, *ren, *spanAllocator_, spanGen);
  }
  return {};
}

std::unique_ptr<imageSampleGenerator> Canvas2D::newImageFilterGenerator(imagePixelFormat& source,
                                                                        span::SpanInterpolatorLinear& interpolator) {
  // NoFilter always uses nearest-neighbour sampling without a lookup table, before any resample
  // setting is consulted.
  if (imageFilter_ == NoFilter) return std::make_unique<nearestGenerator>(source, interpolator, nullptr);

  // Resample when one destination pixel covers more than 1.125 source
  // pixels along either axis (or always, by the settings).
  bool resample = imageResample_ == ResampleAlways;
  // The transform maps destination to source, so these column lengths are source pixels per
  // destination pixel. Halving an image gives 2, which is above 1.125, so the image is resampled.
  if (imageResample_ == ResampleOnZoomOut && interpolator.Transformer() != nullptr) {
    const transform::TransAffine& t = *interpolator.Transformer();
    const double sx = std::sqrt(t.SX * t.SX + t.SHX * t.SHX);
    const double sy = std::sqrt(t.SHY * t.SHY + t.SY * t.SY);
    resample = sx > 1.125 || sy > 1.125;
  }
  if (affineImageResamplePolicy_ == AffineImageResamplePreferFiltered) resample = true;
  // The resampling generator receives the lookup table even when it is null.
  if (resample) return std::make_unique<resampleGenerator>(source, interpolator, imageFilterLUT_.get());

  // Without a lookup table every filter other than NoFilter falls back to bilinear sampling.
  if (imageFilter_ == Bilinear || imageFilterLUT_ == nullptr) {
    return std::make_unique<bilinearGenerator>(source, interpolator, nullptr);
  }
  // A filter of diameter 2 gets the 2x2 generator; any other diameter uses the general filter
  // generator.
  if (imageFilterLUT_->Diameter() == 2) {
    return std::make_unique<filter2x2Generator>(source, interpolator, imageFilterLUT_.get());
  }
  return std::make_unique<filterGenerator>(source, interpolator, imageFilterLUT_.get());
}

}  // namespace render::canvas2d
