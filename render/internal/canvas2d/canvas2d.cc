#include "render/internal/canvas2d/canvas2d.h"

#include <cmath>
#include <limits>
#include <utility>

#include "render/internal/basics/constants.h"
#include "render/internal/canvas2d/image_transform.h"
#include "render/internal/image/filters.h"

namespace render::canvas2d {

namespace {

// Every facade starts with the bilinear table. It is the same table each
// time, so it is computed once and copied: the editor makes a new surface (and
// facade) at every scaled refresh.
const image::ImageFilterLUT& bilinearLUT() {
  static const image::ImageFilterLUT lut = image::NewImageFilterLUTWithFilter(image::BilinearFilter{}, true);
  return lut;
}

// The straight-alpha format behind the plainPixFmt interface, so that the
// facade can hold either blender's format in one field.
template <class PF>
class plainPixFmtOver final : public plainPixFmt {
 public:
  explicit plainPixFmtOver(buffer::RenderingBuffer<uint8_t>& rbuf) : pf_(rbuf) {}

  void BlendBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c, uint8_t cover) override {
    pf_.BlendBar(x1, y1, x2, y2, c, cover);
  }
  void BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override {
    pf_.BlendColorHspan(x, y, len, colors, covers, cover);
  }
  void BlendColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override {
    pf_.BlendColorVspan(x, y, len, colors, covers, cover);
  }
  void BlendHline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    pf_.BlendHline(x, y, len, c, cover);
  }
  void BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover) override { pf_.BlendPixel(x, y, c, cover); }
  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) override {
    pf_.BlendSolidHspan(x, y, len, c, covers);
  }
  void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) override {
    pf_.BlendSolidVspan(x, y, len, c, covers);
  }
  void BlendVline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    pf_.BlendVline(x, y, len, c, cover);
  }
  void Clear(Color c) override { pf_.Clear(c); }
  void CopyBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c) override { pf_.CopyBar(x1, y1, x2, y2, c); }
  void CopyColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) override {
    pf_.CopyColorHspan(x, y, len, colors);
  }
  void CopyColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) override {
    pf_.CopyColorVspan(x, y, len, colors);
  }
  void CopyFrom(const buffer::RenderingBuffer<uint8_t>& from, int64_t xdst, int64_t ydst, int64_t xsrc,
                int64_t ysrc, int64_t len) override {
    pf_.CopyFrom(from, xdst, ydst, xsrc, ysrc, len);
  }
  void CopyHline(int64_t x, int64_t y, int64_t len, Color c) override { pf_.CopyHline(x, y, len, c); }
  void CopyPixel(int64_t x, int64_t y, Color c) override { pf_.CopyPixel(x, y, c); }
  void CopyVline(int64_t x, int64_t y, int64_t len, Color c) override { pf_.CopyVline(x, y, len, c); }
  void Fill(Color c) override { pf_.Fill(c); }
  int64_t Height() const override { return pf_.Height(); }
  int PixWidth() const override { return pf_.PixWidth(); }
  Color Pixel(int64_t x, int64_t y) const override { return pf_.Pixel(x, y); }
  int64_t Width() const override { return pf_.Width(); }

 private:
  PF pf_;
};

// v truncated toward zero; NaN gives 0 and values beyond the integer range
// saturate.
int64_t truncToInt64(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(v == v)) return 0;
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

Canvas2D::Canvas2D()
    : path_(path::NewPathStorageStl()),
      pathSource_(path_),
      convCurve_(pathSource_),
      convStroke_(convCurve_),
      fillLinearSpanInterpolator_(&fillGradientMatrix_),
      lineLinearSpanInterpolator_(&lineGradientMatrix_),
      fillRadialSpanInterpolator_(&fillGradientMatrix_),
      lineRadialSpanInterpolator_(&lineGradientMatrix_),
      fillLinearSpanGenerator_(span::NewLinearGradientFromLUT(fillLinearSpanInterpolator_, fillGradientLUT_,
                                                              fillGradientD1_, fillGradientD2_)),
      lineLinearSpanGenerator_(span::NewLinearGradientFromLUT(lineLinearSpanInterpolator_, lineGradientLUT_,
                                                              lineGradientD1_, lineGradientD2_)),
      fillRadialSpanGenerator_(span::NewRadialGradientFromLUT(fillRadialSpanInterpolator_, fillGradientLUT_,
                                                              fillGradientD1_, fillGradientD2_)),
      lineRadialSpanGenerator_(span::NewRadialGradientFromLUT(lineRadialSpanInterpolator_, lineGradientLUT_,
                                                              lineGradientD1_, lineGradientD2_)) {
  imageFilterLUT_ = std::make_unique<image::ImageFilterLUT>(bilinearLUT());
  lutKernel_ = Bilinear;
  scanline_ = std::make_unique<scanline::ScanlineU8>();
  rasterizer_ = std::make_unique<Rasterizer>(rasterizer::IntConv{}, rasterizer::RasterizerSlNoClip{});
  spanAllocator_ = std::make_unique<span::SpanAllocator>(256);
  convStroke_.SetLineCap(basics::RoundCap);
  convStroke_.SetLineJoin(basics::RoundJoin);
}

Canvas2D::~Canvas2D() = default;

std::unique_ptr<Canvas2D> NewCanvas2D() { return std::make_unique<Canvas2D>(); }

// Image blend mode and colour, the anti-aliasing switch, the blender choice,
// the fill rule, the gradients, the text and font state and the path stay as
// they are.
void Canvas2D::Attach(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride) {
  rbuf_.Attach(bytes, width, height, stride);
  transform_ = transform::TransAffine();
  lineWidth_ = 1;
  convStroke_.SetWidth(1);  // the stroker keeps half: 0.5
  lineColor_ = Black;
  lineGradientFlag_ = Solid;
  fillColor_ = White;
  fillGradientFlag_ = Solid;
  textAlignX_ = AlignLeft;
  textAlignY_ = AlignBottom;
  ClipBox(0, 0, static_cast<double>(width), static_cast<double>(height));
  lineCap_ = CapRound;
  convStroke_.SetLineCap(basics::RoundCap);
  lineJoin_ = JoinRound;
  convStroke_.SetLineJoin(basics::RoundJoin);
  flipText_ = false;
  ImageFilter(Bilinear);
  imageResample_ = NoResample;
  affineImageResamplePolicy_ = AffineImageResampleCanvas2D;
  masterAlpha_ = 1;
  antiAliasGamma_ = 1;
  blendMode_ = BlendAlpha;
  initializeRendering();
  updateRasterizerGamma();
}

void Canvas2D::initializeRendering() {
  // The renderers point at the formats: drop them first.
  renBase_.reset();
  renBasePre_.reset();
  renBaseComp_.reset();
  renBaseCompPre_.reset();
  pixfmt_.reset();
  pixfmtPre_.reset();
  pixfmtComp_.reset();
  pixfmtCompPre_.reset();
  // Without pixels there is nothing to draw into; drawing then does nothing.
  if (rbuf_.Width() <= 0 || rbuf_.Height() <= 0) return;

  if (highPrecisionPlainBlend_) {
    pixfmt_ = std::make_unique<plainPixFmtOver<pixfmt::PixFmtRGBA32PlainFixed>>(rbuf_);
  } else {
    pixfmt_ = std::make_unique<plainPixFmtOver<pixfmt::PixFmtRGBA32Plain>>(rbuf_);
  }
  pixfmtPre_ = std::make_unique<pixfmt::PixFmtRGBA32Pre>(rbuf_);
  renBase_ = std::make_unique<baseRendererAdapter>(*pixfmt_);
  renBasePre_ = std::make_unique<baseRendererAdapter>(*pixfmtPre_);
  pixfmtComp_ = std::make_unique<pixfmt::PixFmtCompositeRGBA32>(
      pixfmt::NewPixFmtCompositeRGBA32(rbuf_, pixfmt::blender::CompOpSrcOver));
  pixfmtCompPre_ = std::make_unique<pixfmt::PixFmtCompositeRGBA32Pre>(
      pixfmt::NewPixFmtCompositeRGBA32Pre(rbuf_, pixfmt::blender::CompOpSrcOver));
  renBaseComp_ = std::make_unique<baseRendererAdapter>(*pixfmtComp_);
  renBaseCompPre_ = std::make_unique<baseRendererAdapter>(*pixfmtCompPre_);

  // A new base renderer clips to the whole surface; apply the stored box.
  ClipBox(clipBox_.X1, clipBox_.Y1, clipBox_.X2, clipBox_.Y2);
  if (rasterizer_ != nullptr) {
    rasterizer_->Reset();
    rasterizer_->ClipBox(0, 0, static_cast<double>(rbuf_.Width()), static_cast<double>(rbuf_.Height()));
  }
}

void Canvas2D::ClipBox(double x1, double y1, double x2, double y2) {
  clipBox_ = {x1, y1, x2, y2};
  const int64_t ix1 = truncToInt64(x1), iy1 = truncToInt64(y1), ix2 = truncToInt64(x2), iy2 = truncToInt64(y2);
  for (baseRendererAdapter* ren : {renBase_.get(), renBasePre_.get(), renBaseComp_.get(), renBaseCompPre_.get()}) {
    if (ren != nullptr) ren->ClipBox(ix1, iy1, ix2, iy2);
  }
  // The pass-through clipper ignores the box; this only resets the
  // rasteriser.
  if (rasterizer_ != nullptr) rasterizer_->ClipBox(x1, y1, x2, y2);
}

void Canvas2D::ImageFilter(int f) {
  imageFilter_ = f;
  if (imageFilterLUT_ == nullptr) {
    imageFilterLUT_ = std::make_unique<image::ImageFilterLUT>();
    lutKernel_ = NoFilter;
  }
  // Nearest-neighbour drawing reads no table; the last one stays.
  if (f == NoFilter) return;
  // Every other code outside the list computes the bilinear table. A table
  // computed again for the same kernel comes out the same, so it is kept
  // (every Attach selects the bilinear filter that a new facade computed).
  const int kernel = f >= Bilinear && f <= Lanczos ? f : Bilinear;
  if (lutKernel_ == kernel) return;
  lutKernel_ = kernel;
  auto calculate = [this](const image::FilterFunction& kernel) { imageFilterLUT_->Calculate(kernel, true); };
  switch (kernel) {
    case Hanning:
      calculate(image::HanningFilter{});
      break;
    case Hermite:
      calculate(image::HermiteFilter{});
      break;
    case Quadric:
      calculate(image::QuadricFilter{});
      break;
    case Bicubic:
      calculate(image::BicubicFilter{});
      break;
    case Catrom:
      calculate(image::CatromFilter{});
      break;
    case Spline16:
      calculate(image::Spline16Filter{});
      break;
    case Spline36:
      calculate(image::Spline36Filter{});
      break;
    case Blackman:
      calculate(image::BlackmanFilter(4));
      break;
    case Hamming:
      calculate(image::HammingFilter{});
      break;
    case Kaiser: {
      image::KaiserFilter k;
      k.a = 6.33;
      k.epsilon = 1e-12;
      k.i0a = 1 / k.BesselI0(k.a);
      calculate(k);
      break;
    }
    case Gaussian:
      calculate(image::GaussianFilter{});
      break;
    case Bessel:
      calculate(image::BesselFilter{});
      break;
    case Mitchell:
      calculate(image::NewMitchellFilter(0, 0));
      break;
    case Sinc:
      calculate(image::SincFilter(4));
      break;
    case Lanczos:
      calculate(image::LanczosFilter(4));
      break;
    default:
      calculate(image::BilinearFilter{});
      break;
  }
}

// Entry i = (i / 255)^(1 / gamma) * master alpha * 255, truncated; with the
// anti-aliasing off every covered pixel gets the full master alpha.
void Canvas2D::updateRasterizerGamma() {
  if (rasterizer_ == nullptr) return;
  const double alpha = masterAlpha_;
  if (antiAliasOff_) {
    rasterizer_->SetGamma([alpha](double a) { return a == 0 ? 0.0 : alpha; });
    return;
  }
  const double gamma = antiAliasGamma_;
  // a^1 is a: pow is within half an ulp (and a little) of the exact power,
  // so it answers a itself, which saves 254 calls on every Attach.
  const bool linear = gamma == 1;
  auto curve = [alpha, gamma, linear](double a) {
    if (a <= 0) return 0.0;
    if (a >= 1) return alpha;
    return (linear ? a : std::pow(a, 1 / gamma)) * alpha;
  };
  if (linear && alpha == 1) {
    // The table every new facade starts with: made once, then copied.
    static const std::array<uint8_t, 256> identity = [&] {
      Rasterizer r(rasterizer::IntConv{}, rasterizer::RasterizerSlNoClip{});
      r.SetGamma(curve);
      return r.GammaTable();
    }();
    rasterizer_->SetGammaTable(identity);
    return;
  }
  rasterizer_->SetGamma(curve);
}

void Canvas2D::FillColor(Color c) {
  fillColor_ = c;
  fillGradientFlag_ = Solid;
}

void Canvas2D::LineColor(Color c) {
  lineColor_ = c;
  lineGradientFlag_ = Solid;
}

void Canvas2D::LineWidth(double w) {
  lineWidth_ = w;
  convStroke_.SetWidth(w);  // the stroker keeps w / 2
}

pixfmt::blender::CompOp blendModeToCompOp(int blendMode) {
  if (blendMode >= BlendClear && blendMode <= BlendExclusion) {
    return static_cast<pixfmt::blender::CompOp>(blendMode - 1);
  }
  return pixfmt::blender::CompOpSrcOver;
}

}  // namespace render::canvas2d
