// A base renderer: clips every pixel, line and span operation to an integer
// clip box before passing it to its pixel format.
#pragma once

#include <cstdint>
#include <span>

#include "render/internal/renderer/pixel_format.h"

namespace render::renderer {

// An inclusive integer rectangle: (x, y) is inside when X1 <= x <= X2 and
// Y1 <= y <= Y2.
struct RectI {
  int64_t X1 = 0;
  int64_t Y1 = 0;
  int64_t X2 = 0;
  int64_t Y2 = 0;
  friend bool operator==(const RectI&, const RectI&) = default;
};

class RendererBase {
 public:
  using Color = PixelFormat::Color;

  // The clip box becomes the whole format, set directly (no checks).
  // The pixel format must outlive the renderer.
  explicit RendererBase(PixelFormat& pixfmt);

  // Normalises and clamps the box to the format; a box at least two pixels
  // wide and high is stored (true), anything else leaves the empty box
  // (1, 1, 0, 0), which draws nothing, and answers false.
  bool ClipBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  const RectI& ClipBox() const { return clipBox_; }

  int64_t Width() const { return pixfmt_->Width(); }
  int64_t Height() const { return pixfmt_->Height(); }

  // (0, 0, 0, 0) outside the clip box.
  Color Pixel(int64_t x, int64_t y) const;
  void CopyPixel(int64_t x, int64_t y, Color c);
  void BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover);

  // Lines from one end coordinate to the other, in either order.
  void CopyHline(int64_t x1, int64_t y, int64_t x2, Color c);
  void BlendHline(int64_t x1, int64_t y, int64_t x2, Color c, uint8_t cover);
  void CopyVline(int64_t x, int64_t y1, int64_t y2, Color c);
  void BlendVline(int64_t x, int64_t y1, int64_t y2, Color c, uint8_t cover);

  // Spans by start and length; the lists are advanced past the clipped-off
  // start.
  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers);
  void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers);
  void CopyColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors);
  void CopyColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors);
  void BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t cover);
  void BlendColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t cover);

 private:
  bool Inside(int64_t x, int64_t y) const {
    return x >= clipBox_.X1 && x <= clipBox_.X2 && y >= clipBox_.Y1 && y <= clipBox_.Y2;
  }

  PixelFormat* pixfmt_;
  RectI clipBox_;
};

RendererBase NewRendererBaseWithPixfmt(PixelFormat& pixfmt);

}  // namespace render::renderer
