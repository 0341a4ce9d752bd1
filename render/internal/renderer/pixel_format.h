// The interface of the RGBA pixel formats that a base renderer draws into.
#pragma once

#include <cstdint>
#include <span>

#include "render/internal/color/rgba8.h"

namespace render::renderer {

// x, y and lengths are pixel coordinates and counts; a cover is 0 (none) to
// 255 (full). A cover list is absent when its data pointer is null ({}); the
// single cover then applies to every pixel. A pixel format does no clipping
// of its own beyond guarding its buffer.
class PixelFormat {
 public:
  using Color = color::RGBA8<color::Linear>;

  virtual ~PixelFormat() = default;

  virtual void BlendBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c, uint8_t cover) = 0;
  virtual void BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                               std::span<const uint8_t> covers, uint8_t cover) = 0;
  virtual void BlendColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                               std::span<const uint8_t> covers, uint8_t cover) = 0;
  virtual void BlendHline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) = 0;
  virtual void BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover) = 0;
  virtual void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) = 0;
  virtual void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) = 0;
  virtual void BlendVline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) = 0;
  virtual void Clear(Color c) = 0;
  virtual void CopyBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c) = 0;
  virtual void CopyColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) = 0;
  virtual void CopyColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) = 0;
  virtual void CopyHline(int64_t x, int64_t y, int64_t len, Color c) = 0;
  virtual void CopyPixel(int64_t x, int64_t y, Color c) = 0;
  virtual void CopyVline(int64_t x, int64_t y, int64_t len, Color c) = 0;
  virtual void Fill(Color c) = 0;
  virtual int64_t Height() const = 0;
  // Bytes per pixel.
  virtual int PixWidth() const = 0;
  virtual Color Pixel(int64_t x, int64_t y) const = 0;
  virtual int64_t Width() const = 0;
};

}  // namespace render::renderer
