// Coordinate conversion and clipping policies of the scanline rasterizer.
#pragma once

#include <cstdint>

#include "render/internal/rasterizer/cells.h"

namespace render::rasterizer {

// Integer subpixel coordinates.
struct IntConv {
  // v pixels to subpixels, rounded half away from zero. NaN gives 0 and
  // values beyond the integer range saturate; the cell store clamps far
  // closer anyway.
  static int64_t Upscale(double v);
  // Subpixels to pixels, truncated towards zero.
  static int64_t Downscale(int64_t v) { return v / PolySubpixelScale; }
};

// Where the rasterizer's edges go before they reach the cell store.
class Clipper {
 public:
  virtual ~Clipper() = default;
  virtual void ClipBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) = 0;
  virtual void LineTo(LineSink& sink, int64_t x, int64_t y) = 0;
  virtual void MoveTo(int64_t x, int64_t y) = 0;
  virtual void ResetClipping() = 0;
};

// Passes every edge through unchanged: the base renderer and the pixel
// format clip to the surface instead.
class RasterizerSlNoClip final : public Clipper {
 public:
  void ClipBox(int64_t, int64_t, int64_t, int64_t) override {}
  void LineTo(LineSink& sink, int64_t x2, int64_t y2) override {
    sink.Line(x1_, y1_, x2, y2);
    x1_ = x2;
    y1_ = y2;
  }
  void MoveTo(int64_t x1, int64_t y1) override {
    x1_ = x1;
    y1_ = y1;
  }
  // There is no clip box to drop.
  void ResetClipping() override {}

 private:
  int64_t x1_ = 0;
  int64_t y1_ = 0;
};

}  // namespace render::rasterizer
