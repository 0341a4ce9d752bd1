// The whole fill pipeline: path, curve and stroke converters, rasterizer,
// scanline, render loop, span allocator and base renderer.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/conv/conv_curve.h"
#include "render/internal/conv/conv_stroke.h"
#include "render/internal/conv/conv_transform.h"
#include "render/internal/path/path_base.h"
#include "render/internal/pixfmt/pixfmt_rgba.h"
#include "render/internal/rasterizer/rasterizer_scanline_aa.h"
#include "render/internal/renderer/renderer_base.h"
#include "render/internal/renderer/scanline/render_scanlines.h"
#include "render/internal/scanline/scanline_u8.h"
#include "render/internal/span/span_allocator.h"
#include "render/internal/transform/trans_affine.h"

namespace render::renderer::scanline {
namespace {

using basics::PathVertex;
using Rasterizer = rasterizer::RasterizerScanlineAA<rasterizer::IntConv, rasterizer::RasterizerSlNoClip>;

// A vertex source over a fixed list: Rewind(id) sets the read position to id, so Rewind(0) replays
// from the first vertex, and past the end it keeps answering a default-constructed PathVertex.
class ListSource final : public conv::VertexSource {
 public:
  void Add(double x, double y, basics::PathCommand cmd) { v_.push_back({x, y, cmd}); }
  void Rewind(uint64_t id) override { i_ = id; }
  PathVertex Vertex() override { return i_ < v_.size() ? v_[i_++] : PathVertex{}; }

 private:
  std::vector<PathVertex> v_;
  uint64_t i_ = 0;
};

// Gives every pixel of a run the same colour c, whatever its position; Prepare has nothing to set
// up.
struct SolidGenerator {
  Color c;
  void Prepare() {}
  void Generate(std::span<Color> colors, int64_t, int64_t, int64_t) {
    for (Color& x : colors) x = c;
  }
};

// Sums the coverage handed to it; with a solid opaque colour that is the
// drawn area times 255.
struct CoverageSum {
  int64_t sum = 0;
  int64_t spans = 0;
  void BlendColorHspan(int64_t, int64_t, int64_t n, std::span<const Color>, std::span<const uint8_t> covers,
                       uint8_t cover) {
    ++spans;
    // A run whose cover list has no data, as the loop passes for a negative-length run, counts its
    // single cover once for every pixel.
    for (int64_t i = 0; i < n; ++i) sum += covers.data() ? covers[static_cast<size_t>(i)] : cover;
  }
  // The render loop blends only through BlendColorHspan; these two exist to meet
  // BaseRendererInterface.
  void BlendHline(int64_t, int64_t, int64_t, Color, uint8_t) {}
  void BlendSolidHspan(int64_t, int64_t, int64_t, Color, std::span<const uint8_t>) {}
};

Rasterizer NewRasterizer() {
  return rasterizer::NewRasterizerScanlineAA(rasterizer::IntConv{}, rasterizer::RasterizerSlNoClip{});
}

// Rewinds to path 0 and hands the rasterizer each vertex with its command until the source answers
// a stop command.
void AddPath(Rasterizer& ras, conv::VertexSource& src) {
  src.Rewind(0);
  for (PathVertex v = src.Vertex(); !basics::IsStop(v.Cmd); v = src.Vertex()) ras.AddVertex(v.X, v.Y, v.Cmd);
}

// Draws in opaque black into CoverageSum, so a fully covered pixel adds 255 and the division turns
// the sum into an area in pixels.
double DrawnArea(Rasterizer& ras) {
  render::scanline::ScanlineU8 sl;
  CoverageSum ren;
  span::SpanAllocator alloc(256);
  SolidGenerator gen{Color{0, 0, 0, 255}};
  RenderScanlinesAA(ras, sl, ren, alloc, gen);
  return static_cast<double>(ren.sum) / 255.0;
}

TEST(FillPipelineTest, CircleOfFourCubicsCoversItsArea) {
  const double cx = 100.3, cy = 99.7, r = 80;
  // The usual quarter-circle control distance for cubic Béziers; the centre sits off the pixel
  // grid so the edge cuts pixels unevenly.
  const double k = 0.5522847498307936 * r;
  ListSource src;
  // Starts at (cx + r, cy); each quarter adds two control points and an end point, passing (cx, cy
  // + r), (cx - r, cy) and (cx, cy - r) on the way back to the start.
  src.Add(cx + r, cy, basics::PathCmdMoveTo);
  auto quarter = [&](double c1x, double c1y, double c2x, double c2y, double ex, double ey) {
    src.Add(c1x, c1y, basics::PathCmdCurve4);
    src.Add(c2x, c2y, basics::PathCmdCurve4);
    src.Add(ex, ey, basics::PathCmdCurve4);
  };
  quarter(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  quarter(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  quarter(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  quarter(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  src.Add(0, 0, basics::PathCmdEndPoly | basics::PathFlagsClose);

  // ConvCurve turns the curve commands into line segments; the identity transform leaves them
  // where they are, so the area is unchanged.
  conv::ConvCurve curve(src);
  transform::TransAffine identity;
  conv::ConvTransform<conv::ConvCurve> tr(curve, identity);
  Rasterizer ras = NewRasterizer();
  AddPath(ras, tr);
  // The bound is 0.1 %: for r = 80 the area is about 20106.2 pixels, so the sum may be off by
  // about 20.
  double want = M_PI * r * r;
  EXPECT_NEAR(DrawnArea(ras), want, want * 0.001);
}

// A two-point stroke, with the stroke converter's settings left as they are apart from the width,
// should cover its length times its width; the cases are nearly horizontal, diagonal from a
// fractional x, and nearly vertical at width 1.
TEST(FillPipelineTest, ButtStrokeOfASegmentCoversLengthTimesWidth) {
  struct Case {
    double x1, y1, x2, y2, width;
  } cases[] = {
      {20, 50, 180, 50.3, 10},
      {30.25, 20, 120, 170, 3},
      {10, 10, 10.5, 90, 1},
  };
  for (const auto& c : cases) {
    path::PathStorageStl p = path::NewPathStorageStl();
    p.MoveTo(c.x1, c.y1);
    p.LineTo(c.x2, c.y2);
    path::PathStorageStlVertexSourceAdapter adapter(p);
    conv::ConvCurve curve(adapter);
    conv::ConvStroke stroke(curve);
    stroke.SetWidth(c.width);
    Rasterizer ras = NewRasterizer();
    AddPath(ras, stroke);
    // A thin stroke is mostly partial pixels, each worth floor(256 f)/255:
    // up to 1/255 more than its share.
    double want = std::hypot(c.x2 - c.x1, c.y2 - c.y1) * c.width;
    // For the first case, hypot(160, 0.3) times 10 is about 1600 pixels, so the bound is about 16;
    // the start point names a failing case.
    EXPECT_NEAR(DrawnArea(ras), want, want * 0.01) << c.x1 << "," << c.y1;
  }
}

TEST(FillPipelineTest, RectangleIntoAnRGBASurface) {
  // The facade's road: a rectangle path through the converters into a base
  // renderer over the RGBA8 pixel format.
  std::vector<uint8_t> pixels(8 * 4 * 4, 0);
  buffer::RenderingBuffer<uint8_t> rbuf = buffer::NewRenderingBuffer<uint8_t>();
  rbuf.Attach(pixels, 8, 4, 32);
  pixfmt::PixFmtRGBA32Pre pf = pixfmt::NewPixFmtRGBA32Pre(rbuf);
  RendererBase ren = NewRendererBaseWithPixfmt(pf);

  path::PathStorageStl p = path::NewPathStorageStl();
  p.MoveTo(1.5, 1);
  p.LineTo(20, 1);  // beyond the surface: clipped by the base renderer
  p.LineTo(20, 3);
  p.LineTo(1.5, 3);
  p.ClosePolygon(basics::PathFlagsNone);
  path::PathStorageStlVertexSourceAdapter adapter(p);
  conv::ConvCurve curve(adapter);
  // The expected alphas below assume this matrix moves no point.
  transform::TransAffine shift(1, 0, 0, 1, 0, 0);
  conv::ConvTransform<conv::ConvCurve> tr(curve, shift);
  Rasterizer ras = NewRasterizer();
  ras.Reset();
  AddPath(ras, tr);

  render::scanline::ScanlineU8 sl;
  span::SpanAllocator alloc(256);
  SolidGenerator gen{Color{255, 255, 255, 255}};
  RenderScanlinesAA(ras, sl, ren, alloc, gen);

  // On this 8 by 4 surface of 4-byte pixels, 32 bytes per row, alpha is byte 3 of the pixel at
  // offset y * 32 + x * 4.
  auto alpha = [&](int x, int y) { return pixels[static_cast<size_t>(y * 32 + x * 4 + 3)]; };
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      int want = 0;
      // Rows 1 and 2 lie wholly between y 1 and 3; column 1 is covered only from x 1.5 to 2, half
      // a pixel, giving 128; columns 2 to 7 are full; rows 0 and 3 and column 0 stay 0.
      if (y == 1 || y == 2) want = x == 1 ? 128 : (x >= 2 ? 255 : 0);
      EXPECT_EQ(alpha(x, y), want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace render::renderer::scanline
