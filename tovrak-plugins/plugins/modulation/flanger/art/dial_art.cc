/*
 * Draws the flanger dial strip into an RGBA buffer: 65 square frames of 36 pixels side by side.
 * Each frame shows a grey track arc, an orange value arc up to the pointer angle, a dark rim disc,
 * a vertically shaded body and a white pointer. A painter wraps the renderer's buffer, pixel
 * format, rasterizer and span allocator, and either fills a polygon through a span generator or
 * strokes a polyline in one colour. Arcs are approximated by polylines. Drawing blends
 * premultiplied, and the finished strip is converted to straight alpha.
 */
#include "tovrak-plugins/plugins/modulation/flanger/art/dial_art.h"

#include <cmath>
#include <span>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/conv/conv_stroke.h"
#include "render/internal/path/path_base.h"
#include "render/internal/pixfmt/pixfmt_rgba.h"
#include "render/internal/rasterizer/rasterizer_scanline_aa.h"
#include "render/internal/renderer/renderer_base.h"
#include "render/internal/renderer/scanline/render_scanlines.h"
#include "render/internal/scanline/scanline_u8.h"
#include "render/internal/span/span_allocator.h"

namespace tovrak_plugins::flanger {

namespace {

namespace basics = render::basics;
namespace conv = render::conv;
namespace path = render::path;
namespace rasterizer = render::rasterizer;
namespace renderer = render::renderer;
namespace span = render::span;

using Color = renderer::scanline::Color;
using Rasterizer = rasterizer::RasterizerScanlineAA<rasterizer::IntConv, rasterizer::RasterizerSlNoClip>;

// 65 frames put the maximum at frame 64, so each frame advances by 1/64 of the sweep.
constexpr int frames = 65;
constexpr int size = 36;
constexpr double centre = size / 2.0;
constexpr double sweep = 270;  // degrees, clockwise from 135 degrees left of up

// The track's outer edge sits at 15.75 + 1.25 = 17, inside the 18-pixel half frame.
constexpr double trackRadius = 15.75;
constexpr double trackWidth = 2.5;
constexpr double bodyRadius = 12.25;
constexpr double pointerInner = 4;
constexpr double pointerOuter = 10.5;
constexpr double pointerWidth = 2.4;

constexpr Color trackColor{56, 56, 62, 255};
constexpr Color valueColor{236, 146, 48, 255};
constexpr Color rimColor{18, 18, 20, 255};
constexpr Color bodyTop{112, 112, 120, 255};
constexpr Color bodyBottom{40, 40, 46, 255};
constexpr Color pointerColor{246, 246, 246, 255};

// A point at radius r and angle a (degrees clockwise from straight up) around
// the centre of the image whose left column is x0.
struct point {
  double x, y;
};
// y subtracts the cosine because image rows grow downward; for example, a = 90 gives (x0 + 18 + r,
// 18).
point polar(double x0, double r, double a) {
  const double rad = a * M_PI / 180;
  return {x0 + centre + r * std::sin(rad), centre - r * std::cos(rad)};
}

// Span generator that paints every pixel of each span in one colour; Prepare and Generate are the
// renderer's hooks.
struct solid {
  Color c;
  void Prepare() {}
  void Generate(std::span<Color> colors, int64_t, int64_t, int64_t) {
    for (Color& x : colors) x = c;
  }
};

// The knob's body: lit from above, a vertical blend of two colours,
// premultiplied (both are opaque).
struct verticalBlend {
  Color top, bottom;
  double y0, y1;
  void Prepare() {}
  void Generate(std::span<Color> colors, int64_t, int64_t y, int64_t) {
    // t is taken at the pixel row's centre and clamped; for y0 = 5.75 and y1 = 30.25, row 18 gives
    // (18.5 - 5.75) / 24.5 ≈ 0.52.
    const double t = std::clamp((static_cast<double>(y) + 0.5 - y0) / (y1 - y0), 0.0, 1.0);
    // b - a is computed as int, so a darker bottom colour gives a negative step rather than a
    // wrapped one.
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    const Color c{mix(top.R, bottom.R), mix(top.G, bottom.G), mix(top.B, bottom.B), 255};
    for (Color& x : colors) x = c;
  }
};

class painter {
 public:
  explicit painter(std::vector<uint8_t>& pixels)
      : rbuf_(render::buffer::NewRenderingBuffer<uint8_t>()),
        ras_(rasterizer::NewRasterizerScanlineAA(rasterizer::IntConv{}, rasterizer::RasterizerSlNoClip{})),
        alloc_(256) {
    // The whole strip is one image: 2340 pixels wide, 36 rows, 2340 × 4 bytes per row.
    rbuf_.Attach(pixels, frames * size, size, frames * size * 4);
    pf_ = std::make_unique<render::pixfmt::PixFmtRGBA32Pre>(render::pixfmt::NewPixFmtRGBA32Pre(rbuf_));
    ren_ = std::make_unique<renderer::RendererBase>(renderer::NewRendererBaseWithPixfmt(*pf_));
  }

  // A filled polygon through the points.
  template <class Gen>
  void fill(std::span<const point> pts, Gen gen) {
    // Clears the previous shape so the shapes do not accumulate between calls.
    ras_.Reset();
    ras_.MoveToD(pts[0].x, pts[0].y);
    for (const point& p : pts.subspan(1)) ras_.LineToD(p.x, p.y);
    ras_.ClosePolygon();
    draw(gen);
  }

  // A stroke along the open polyline.
  void stroke(std::span<const point> pts, double width, basics::LineCap cap, Color c) {
    // The polyline is converted to its outline of the given width, and that outline is rasterized.
    path::PathStorageStl p = path::NewPathStorageStl();
    p.MoveTo(pts[0].x, pts[0].y);
    for (const point& q : pts.subspan(1)) p.LineTo(q.x, q.y);
    path::PathStorageStlVertexSourceAdapter source(p);
    conv::ConvStroke s(source);
    s.SetWidth(width);
    s.SetLineCap(cap);
    // Round joins smooth the corners between the arc's short segments.
    s.SetLineJoin(basics::RoundJoin);
    ras_.Reset();
    s.Rewind(0);
    // Feeds the outline's vertices to the rasterizer until the stop command.
    for (basics::PathVertex v = s.Vertex(); !basics::IsStop(v.Cmd); v = s.Vertex()) ras_.AddVertex(v.X, v.Y, v.Cmd);
    draw(solid{c});
  }

 private:
  template <class Gen>
  void draw(Gen& gen) {
    render::scanline::ScanlineU8 sl;
    renderer::scanline::RenderScanlinesAA(ras_, sl, *ren_, alloc_, gen);
  }
  template <class Gen>
  void draw(Gen&& gen) {
    draw(gen);
  }

  render::buffer::RenderingBuffer<uint8_t> rbuf_;
  Rasterizer ras_;
  span::SpanAllocator alloc_;
  std::unique_ptr<render::pixfmt::PixFmtRGBA32Pre> pf_;
  std::unique_ptr<renderer::RendererBase> ren_;
};

std::vector<point> arc(double x0, double r, double from, double to) {
  std::vector<point> pts;
  // One segment per 2 degrees, at least one; 270 degrees gives 135 steps and 136 points, and a
  // full circle gives 180 steps.
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / 2)));
  for (int k = 0; k <= steps; ++k) pts.push_back(polar(x0, r, from + (to - from) * k / steps));
  return pts;
}

void drawDial(painter& p, int frame) {
  const double x0 = frame * size;
  const double start = -sweep / 2;
  // Frame 0 gives -135 degrees, frame 32 gives 0 (straight up) and frame 64 gives +135.
  const double angle = start + sweep * frame / (frames - 1);
  p.stroke(arc(x0, trackRadius, start, start + sweep), trackWidth, basics::ButtCap, trackColor);
  // At frame 0 the value arc would have zero length, so it is skipped.
  if (frame > 0) p.stroke(arc(x0, trackRadius, start, angle), trackWidth, basics::ButtCap, valueColor);
  const std::vector<point> body = arc(x0, bodyRadius, 0, 360);
  // The rim is a full disc; the body drawn 1 pixel smaller on top leaves a 1-pixel ring of it.
  p.fill(body, solid{rimColor});
  p.fill(arc(x0, bodyRadius - 1, 0, 360),
         verticalBlend{bodyTop, bodyBottom, centre - bodyRadius, centre + bodyRadius});
  const point pointer[] = {polar(x0, pointerInner, angle), polar(x0, pointerOuter, angle)};
  p.stroke(pointer, pointerWidth, basics::RoundCap, pointerColor);
}

}  // namespace

std::vector<uint8_t> drawDialStrip() {
  // 65 × 36 × 36 × 4 = 336960 bytes, zero-filled, so the strip starts fully transparent.
  std::vector<uint8_t> pixels(static_cast<size_t>(frames * size * size * 4));
  {
    // The painter goes out of scope before the alpha conversion below touches the pixels.
    painter p(pixels);
    for (int f = 0; f < frames; ++f) drawDial(p, f);
  }
  // The renderer blends premultiplied; the PNG holds straight alpha.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    // Divides by alpha with rounding; for example, 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // Fully transparent pixels get colour 0.
    for (size_t c = 0; c < 3; ++c) pixels[i + c] = a == 0 ? 0 : static_cast<uint8_t>((pixels[i + c] * 255u + a / 2) / a);
  }
  return pixels;
}

}  // namespace tovrak_plugins::flanger
