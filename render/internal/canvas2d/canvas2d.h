// The drawing facade: one object that owns a surface's rendering buffer, the
// rasteriser, the scanline, four pixel formats with a base renderer each,
// the path and its converters, the world transform, the gradient machinery
// and the image filter settings, in the classic all-in-one design of a
// scanline renderer's drawing class. Image drawing is in image_transform.cc.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/canvas2d/constants.h"
#include "render/internal/canvas2d/image.h"
#include "render/internal/color/rgba8.h"
#include "render/internal/conv/conv_curve.h"
#include "render/internal/conv/conv_stroke.h"
#include "render/internal/image/filter_lut.h"
#include "render/internal/path/path_base.h"
#include "render/internal/pixfmt/blender/composite_blenders.h"
#include "render/internal/pixfmt/pixfmt_composite.h"
#include "render/internal/pixfmt/pixfmt_rgba.h"
#include "render/internal/rasterizer/rasterizer_scanline_aa.h"
#include "render/internal/renderer/renderer_base.h"
#include "render/internal/scanline/scanline_u8.h"
#include "render/internal/span/span_allocator.h"
#include "render/internal/span/span_gradient.h"
#include "render/internal/span/span_interpolator_linear.h"
#include "render/internal/transform/trans_affine.h"

namespace render::canvas2d {

struct Canvas2DTestAccess;
class imagePixelFormat;
class imageSampleGenerator;

using RGBA8 = color::RGBA8<color::Linear>;

// What the render loop draws into: a pixel format and a base renderer over
// it. Width and Height ask the format; everything else goes to the base
// renderer, which clips.
class baseRendererAdapter {
 public:
  // The format must outlive the adapter.
  explicit baseRendererAdapter(renderer::PixelFormat& pf) : pf_(&pf), ren_(renderer::NewRendererBaseWithPixfmt(pf)) {}

  void BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const RGBA8> colors,
                       std::span<const uint8_t> covers, uint8_t cover) {
    ren_.BlendColorHspan(x, y, len, colors, covers, cover);
  }
  void BlendHline(int64_t x1, int64_t y, int64_t x2, RGBA8 c, uint8_t cover) { ren_.BlendHline(x1, y, x2, c, cover); }
  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, RGBA8 c, std::span<const uint8_t> covers) {
    ren_.BlendSolidHspan(x, y, len, c, covers);
  }
  void BlendPixel(int64_t x, int64_t y, RGBA8 c, uint8_t cover) { ren_.BlendPixel(x, y, c, cover); }
  void CopyPixel(int64_t x, int64_t y, RGBA8 c) { ren_.CopyPixel(x, y, c); }
  int64_t Height() const { return pf_->Height(); }
  int64_t Width() const { return pf_->Width(); }
  bool ClipBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) { return ren_.ClipBox(x1, y1, x2, y2); }
  const renderer::RectI& ClipBox() const { return ren_.ClipBox(); }

 private:
  renderer::PixelFormat* pf_;
  renderer::RendererBase ren_;
};

// The straight-alpha pixel format: the pixel format operations plus a copy
// of a run from another buffer.
class plainPixFmt : public renderer::PixelFormat {
 public:
  virtual void CopyFrom(const buffer::RenderingBuffer<uint8_t>& from, int64_t xdst, int64_t ydst, int64_t xsrc,
                        int64_t ysrc, int64_t len) = 0;
};

// A stack of world transforms.
struct TransformStack {
  std::vector<transform::TransAffine> stack;
};

// Objects the facade has handles for but that this system never creates.
struct FontEngine;
struct FontCacheManager;
struct GsvText;
struct ConvDash;

// A run of destination pixels that take one source pixel, at a byte offset
// in the source row.
struct columnRun {
  uint32_t Offset;
  uint32_t Length;
};

// A clip box as last set, in doubles.
struct RectD {
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
  friend bool operator==(const RectD&, const RectD&) = default;
};

class Canvas2D {
 public:
  using Rasterizer = rasterizer::RasterizerScanlineAA<rasterizer::IntConv, rasterizer::RasterizerSlNoClip>;

  // The state of a new facade; it draws only after an Attach to a buffer of
  // positive width and height. Use NewCanvas2D.
  Canvas2D();
  // Its converters, generators and renderers point into the object itself.
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;
  ~Canvas2D();

  // Draws into the caller's bytes from now on and resets most of the drawing
  // state (see canvas2d.cc). The bytes must outlive the attachment. Refuses
  // (std::invalid_argument) a geometry whose rows cannot be addressed.
  void Attach(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);
  void ClipBox(double x1, double y1, double x2, double y2);
  // Selects the filter by code (see constants.h) and computes its table;
  // 0 keeps the table as it is, an unknown code computes the bilinear one.
  void ImageFilter(int f);

  // Drawing colours and stroke width; a colour also makes the matching
  // gradient solid.
  void FillColor(Color c);
  void LineColor(Color c);
  void LineWidth(double w);

  // Draws the whole image into the destination rectangle.
  base::Error TransformImageSimple(const Image* image, double dstX1, double dstY1, double dstX2, double dstY2);
  // Draws the source rectangle imgX1..imgX2 by imgY1..imgY2 (pixel edges)
  // into the destination rectangle. Swapped corners mirror the mapping; a
  // source or destination of no width or height draws nothing.
  base::Error TransformImage(const Image* image, int64_t imgX1, int64_t imgY1, int64_t imgX2, int64_t imgY2,
                             double dstX1, double dstY1, double dstX2, double dstY2);

  // Read access to the state.
  const RectD& GetClipBox() const { return clipBox_; }
  Color GetFillColor() const { return fillColor_; }
  Color GetLineColor() const { return lineColor_; }
  double GetLineWidth() const { return lineWidth_; }
  int GetBlendMode() const { return blendMode_; }
  int GetImageBlendMode() const { return imageBlendMode_; }
  Color GetImageBlendColor() const { return imageBlendColor_; }
  int GetImageFilter() const { return imageFilter_; }
  int GetImageResample() const { return imageResample_; }
  const transform::TransAffine& GetTransform() const { return transform_; }
  const buffer::RenderingBuffer<uint8_t>& GetRenderingBuffer() const { return rbuf_; }

 private:
  friend struct Canvas2DTestAccess;

  void initializeRendering();
  void updateRasterizerGamma();

  void setImagePathRect(double x1, double y1, double x2, double y2);
  void addCurrentPathToRasterizer();
  base::Error renderImage(const Image* image, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                          std::span<const double> parallelogram);
  std::unique_ptr<imageSampleGenerator> newImageFilterGenerator(imagePixelFormat& source,
                                                                span::SpanInterpolatorLinear& interpolator);
  // The pixels [X1, X2) by [Y1, Y2) that the rasteriser would cover fully
  // and alone (the path, transformed, is an axis-aligned rectangle with
  // corners on whole pixels), and the part of them inside the clip box:
  // columns Lo to Hi of rows First to Last.
  struct pixelRect {
    int64_t X1, Y1, X2, Y2;
    int64_t Lo, Hi, First, Last;
  };
  // Whether renderImage may draw through renderNearestDirect, and what it
  // covers.
  bool nearestDirectApplies(const Image& image, const transform::TransAffine& mapping,
                            const baseRendererAdapter* ren, pixelRect* rect);
  // Nearest-neighbour sampling of an image through a mapping without shear
  // into the premultiplied format, over a rectangle of full coverage, with
  // the same pixels as the general render loop (image_scale.cc).
  void renderNearestDirect(const Image& image, const transform::TransAffine& mapping,
                           span::SpanInterpolatorLinear& interpolator, baseRendererAdapter& ren, pixelRect rect);

  // Fields in the order of the design; see canvas2d.cc for their meaning.
  buffer::RenderingBuffer<uint8_t> rbuf_;
  RectD clipBox_;
  int blendMode_ = BlendAlpha;
  int imageBlendMode_ = BlendDst;
  Color imageBlendColor_{0, 0, 0, 255};
  std::unique_ptr<scanline::ScanlineU8> scanline_;
  std::unique_ptr<Rasterizer> rasterizer_;
  std::unique_ptr<plainPixFmt> pixfmt_;
  std::unique_ptr<pixfmt::PixFmtRGBA32Pre> pixfmtPre_;
  std::unique_ptr<pixfmt::PixFmtCompositeRGBA32> pixfmtComp_;
  std::unique_ptr<pixfmt::PixFmtCompositeRGBA32Pre> pixfmtCompPre_;
  std::unique_ptr<baseRendererAdapter> renBase_;
  std::unique_ptr<baseRendererAdapter> renBasePre_;
  std::unique_ptr<baseRendererAdapter> renBaseComp_;
  std::unique_ptr<baseRendererAdapter> renBaseCompPre_;
  double masterAlpha_ = 1;
  double antiAliasGamma_ = 1;
  bool antiAliasOff_ = false;
  bool highPrecisionPlainBlend_ = false;
  Color fillColor_ = White;
  Color lineColor_ = Black;
  std::array<Color, 256> fillGradient_{};
  std::array<Color, 256> lineGradient_{};
  int fillGradientFlag_ = Solid;
  int lineGradientFlag_ = Solid;
  transform::TransAffine fillGradientMatrix_;
  transform::TransAffine lineGradientMatrix_;
  double fillGradientD1_ = 0;
  double lineGradientD1_ = 0;
  double fillGradientD2_ = 100;
  double lineGradientD2_ = 100;
  int lineCap_ = CapRound;
  int lineJoin_ = JoinRound;
  double lineWidth_ = 1;
  double textAngle_ = 0;
  int textAlignX_ = AlignLeft;
  int textAlignY_ = AlignBottom;
  bool textHints_ = true;
  bool textForceAutohint_ = false;
  bool flipText_ = false;
  unsigned resolution_ = 72;
  double fontHeight_ = 0;
  double fontAscent_ = 0;
  double fontDescent_ = 0;
  int fontCacheType_ = RasterFontCache;
  FontEngine* fontEngine_ = nullptr;
  FontCacheManager* fontCacheManager_ = nullptr;
  GsvText* gsvText_ = nullptr;
  bool gsvFontMode_ = false;
  int imageFilter_ = Bilinear;
  int imageResample_ = NoResample;
  int affineImageResamplePolicy_ = AffineImageResampleCanvas2D;
  std::unique_ptr<image::ImageFilterLUT> imageFilterLUT_;
  int lutKernel_ = NoFilter;  // the kernel code whose table imageFilterLUT_ holds
  bool evenOddFlag_ = false;
  path::PathStorageStl path_;
  path::PathStorageStlVertexSourceAdapter pathSource_;
  transform::TransAffine transform_;
  std::unique_ptr<TransformStack> transformStack_;
  conv::ConvCurve convCurve_;
  ConvDash* convDash_ = nullptr;
  conv::ConvStroke convStroke_;
  std::unique_ptr<span::SpanAllocator> spanAllocator_;
  std::array<RGBA8, 256> fillGradientLUT_{};
  std::array<RGBA8, 256> lineGradientLUT_{};
  span::SpanInterpolatorLinear fillLinearSpanInterpolator_;
  span::SpanInterpolatorLinear lineLinearSpanInterpolator_;
  span::SpanInterpolatorLinear fillRadialSpanInterpolator_;
  span::SpanInterpolatorLinear lineRadialSpanInterpolator_;
  span::SpanGradient<span::GradientLinearX> fillLinearSpanGenerator_;
  span::SpanGradient<span::GradientLinearX> lineLinearSpanGenerator_;
  span::SpanGradient<span::GradientRadial> fillRadialSpanGenerator_;
  span::SpanGradient<span::GradientRadial> lineRadialSpanGenerator_;
  bool fillGradientLUTDirty_ = true;
  bool lineGradientLUTDirty_ = true;
  double lastCtrlX_ = 0;
  double lastCtrlY_ = 0;
  bool hasLastCtrl_ = false;

  // Whether renderImage may take renderNearestDirect (tests turn it off to
  // compare it with the general loop), and that loop's buffers, which only
  // grow: the source column of each drawn pixel (a byte offset in the
  // source row) and their runs, the source row of each drawn row, a chunk of
  // sampled colours and its covers.
  bool nearestDirect_ = true;
  std::vector<uint32_t> columnOffsets_;
  std::vector<columnRun> columnRuns_;
  std::vector<int64_t> sourceRows_;
  std::vector<RGBA8> runColors_;
  std::vector<uint8_t> fullCovers_;
};

// A new facade in its initial state.
std::unique_ptr<Canvas2D> NewCanvas2D();

// Blend mode 1 (BlendClear) to 24 (BlendExclusion) as composite operation
// 0 to 23; anything else, BlendAlpha included, as source-over.
pixfmt::blender::CompOp blendModeToCompOp(int blendMode);

}  // namespace render::canvas2d
