// Access to the facade's internals for its tests, and image fixtures.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/canvas2d/canvas2d.h"
#include "render/internal/canvas2d/image_transform.h"

namespace render::canvas2d {

struct Canvas2DTestAccess {
  static Canvas2D::Rasterizer* Rasterizer(Canvas2D& c) { return c.rasterizer_.get(); }
  static void DropRasterizer(Canvas2D& c) { c.rasterizer_.reset(); }
  static void DropScanline(Canvas2D& c) { c.scanline_.reset(); }
  static void DropSpanAllocator(Canvas2D& c) { c.spanAllocator_.reset(); }
  static void DropFilterTable(Canvas2D& c) { c.imageFilterLUT_.reset(); }
  // The four base renderers in the order renBase, renBasePre, renBaseComp,
  // renBaseCompPre.
  static std::array<baseRendererAdapter*, 4> Renderers(Canvas2D& c) {
    return {c.renBase_.get(), c.renBasePre_.get(), c.renBaseComp_.get(), c.renBaseCompPre_.get()};
  }
  static bool HasPixelFormats(Canvas2D& c) {
    return c.pixfmt_ != nullptr && c.pixfmtPre_ != nullptr && c.pixfmtComp_ != nullptr && c.pixfmtCompPre_ != nullptr;
  }
  static plainPixFmt* PlainFormat(Canvas2D& c) { return c.pixfmt_.get(); }
  static const image::ImageFilterLUT* FilterTable(Canvas2D& c) { return c.imageFilterLUT_.get(); }
  static const path::PathStorageStl& Path(Canvas2D& c) { return c.path_; }
  static double StrokeWidth(Canvas2D& c) { return c.convStroke_.Width(); }
  static basics::LineCap StrokeCap(Canvas2D& c) { return c.convStroke_.GetGenerator().Stroker().GetLineCap(); }
  static basics::LineJoin StrokeJoin(Canvas2D& c) { return c.convStroke_.GetGenerator().Stroker().GetLineJoin(); }

  static void SetNearestDirect(Canvas2D& c, bool on) { c.nearestDirect_ = on; }
  static void SetMasterAlpha(Canvas2D& c, double a) { c.masterAlpha_ = a; }
  static void SetAntiAliasGamma(Canvas2D& c, double g) { c.antiAliasGamma_ = g; }
  static void SetAntiAliasOff(Canvas2D& c, bool off) { c.antiAliasOff_ = off; }
  static void SetHighPrecisionPlainBlend(Canvas2D& c, bool on) { c.highPrecisionPlainBlend_ = on; }
  static void SetImageResample(Canvas2D& c, int r) { c.imageResample_ = r; }
  static void SetAffinePolicy(Canvas2D& c, int p) { c.affineImageResamplePolicy_ = p; }
  static void SetImageBlend(Canvas2D& c, int mode, Color color) {
    c.imageBlendMode_ = mode;
    c.imageBlendColor_ = color;
  }
  static void SetEvenOdd(Canvas2D& c, bool on) { c.evenOddFlag_ = on; }
  static void SetBlendMode(Canvas2D& c, int mode) { c.blendMode_ = mode; }
  static void SetTransform(Canvas2D& c, const transform::TransAffine& t) { c.transform_ = t; }
  static void UpdateGamma(Canvas2D& c) { c.updateRasterizerGamma(); }
  static void InitializeRendering(Canvas2D& c) { c.initializeRendering(); }

  static base::Error RenderImage(Canvas2D& c, const Image* image, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                 std::span<const double> parallelogram) {
    return c.renderImage(image, x1, y1, x2, y2, parallelogram);
  }
  // Whether TransformImage(image, x1, y1, x2, y2, destination) would take
  // the direct nearest-neighbour road (after setting the path).
  static bool TakesDirectRoad(Canvas2D& c, const Image& image, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                              double dx1, double dy1, double dx2, double dy2) {
    c.setImagePathRect(dx1, dy1, dx2, dy2);
    const std::array<double, 6> src{static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                                    static_cast<double>(y1), static_cast<double>(x2), static_cast<double>(y2)};
    transform::TransAffine mapping = transform::NewTransAffineParlToParl(src, {dx1, dy1, dx2, dy1, dx2, dy2});
    mapping.Multiply(c.transform_);
    mapping.Invert();
    c.rasterizer_->FillingRule(c.evenOddFlag_ ? basics::FillEvenOdd : basics::FillNonZero);
    Canvas2D::pixelRect rect;
    baseRendererAdapter* ren =
        c.blendMode_ == BlendAlpha || c.renBaseCompPre_ == nullptr ? c.renBasePre_.get() : c.renBaseCompPre_.get();
    return ren != nullptr && c.nearestDirectApplies(image, mapping, ren, &rect);
  }
  static std::unique_ptr<imageSampleGenerator> NewImageFilterGenerator(Canvas2D& c, imagePixelFormat& source,
                                                                       span::SpanInterpolatorLinear& interpolator) {
    return c.newImageFilterGenerator(source, interpolator);
  }
};

namespace testing {

using Access = Canvas2DTestAccess;

// RGBA bytes with their own storage, and a facade image over them.
struct Pixels {
  Pixels(int64_t w, int64_t h) : width(w), height(h), bytes(static_cast<size_t>(4 * w * h)) {}
  Image MakeImage() { return NewImage(bytes, width, height, 4 * width); }
  std::array<uint8_t, 4> At(int64_t x, int64_t y) const {
    const uint8_t* p = bytes.data() + 4 * (y * width + x);
    return {p[0], p[1], p[2], p[3]};
  }

  int64_t width, height;
  std::vector<uint8_t> bytes;
};

// Each pixel tells where it came from: R = x, G = y, B = x + 3 y (low
// byte), A = 255.
inline Pixels PositionImage(int64_t w, int64_t h) {
  Pixels p(w, h);
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      uint8_t* q = p.bytes.data() + 4 * (y * w + x);
      q[0] = static_cast<uint8_t>(x);
      q[1] = static_cast<uint8_t>(y);
      q[2] = static_cast<uint8_t>(x + 3 * y);
      q[3] = 255;
    }
  }
  return p;
}

// Premultiplied pixels (colour at most alpha), translucent with the given
// probability, else opaque.
inline Pixels RandomPremultiplied(std::mt19937& rng, int64_t w, int64_t h, double translucent) {
  Pixels p(w, h);
  std::uniform_real_distribution<double> u(0, 1);
  for (size_t i = 0; i < p.bytes.size(); i += 4) {
    uint8_t a = u(rng) < translucent ? static_cast<uint8_t>(rng() % 255) : 255;
    for (int c = 0; c < 3; ++c) p.bytes[i + c] = static_cast<uint8_t>(a == 0 ? 0 : rng() % (a + 1));
    p.bytes[i + 3] = a;
  }
  return p;
}

// A facade attached to its own surface.
struct Surface {
  Surface(int64_t w, int64_t h) : pixels(w, h), canvas(NewCanvas2D()) {
    canvas->Attach(pixels.bytes, w, h, 4 * w);
  }
  Pixels pixels;
  std::unique_ptr<Canvas2D> canvas;
};

// Draws the whole image into (0, 0)-(w, h) of a new w by h surface as the
// editor does (filter 0, the whole surface), through the direct
// nearest-neighbour road, which it expects to be taken, or through the
// general render loop.
inline Pixels ScaleImage(Pixels& src, int64_t w, int64_t h, bool direct) {
  Surface s(w, h);
  Access::SetNearestDirect(*s.canvas, direct);
  s.canvas->ImageFilter(NoFilter);
  Image image = src.MakeImage();
  if (direct) {
    EXPECT_TRUE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, src.width, src.height, 0, 0, static_cast<double>(w),
                                        static_cast<double>(h)))
        << w << "x" << h;
  }
  EXPECT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, static_cast<double>(w), static_cast<double>(h)));
  return std::move(s.pixels);
}

}  // namespace testing
}  // namespace render::canvas2d
