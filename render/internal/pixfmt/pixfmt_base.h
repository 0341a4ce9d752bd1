// What the alpha-blend and the composite RGBA8 formats share: the surface
// and its blender, single pixels read and copied, and the bar and
// whole-surface operations, which go through the format's own line calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/pixfmt/blender/rgba8_blenders.h"
#include "render/internal/renderer/pixel_format.h"

namespace render::pixfmt {

// Derived is the (final) format itself, so that bars and whole-surface
// calls reach its line calls directly.
template <class Derived, class Blender>
class pixFmtRGBABase : public renderer::PixelFormat {
 public:
  using Color = renderer::PixelFormat::Color;
  using ColorSpan = std::span<const Color>;
  using CoverSpan = std::span<const uint8_t>;

  int64_t Width() const final { return rbuf_->Width(); }
  int64_t Height() const final { return rbuf_->Height(); }
  int PixWidth() const final { return 4; }

  Color Pixel(int64_t x, int64_t y) const final {
    if (!InBounds(x, y)) return {};
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if (!InRow(row, x)) return {};
    return blender_.GetPlain(PixelAt(row, x));
  }
  Color GetPixel(int64_t x, int64_t y) const { return Pixel(x, y); }

  void CopyPixel(int64_t x, int64_t y, Color c) final {
    if (!InBounds(x, y)) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if (InRow(row, x)) blender_.SetPlain(PixelAt(row, x), c.R, c.G, c.B, c.A);
  }

  // Bars cover x1..x2 by y1..y2 inclusive, cut to the surface.
  void BlendBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c, uint8_t cover) final {
    int64_t lo, len, ylo, yhi;
    if (!BarRows(x1, y1, x2, y2, &lo, &len, &ylo, &yhi)) return;
    for (int64_t y = ylo; y <= yhi; ++y) self().BlendHline(lo, y, len, c, cover);
  }

  void CopyBar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color c) final {
    int64_t lo, len, ylo, yhi;
    if (!BarRows(x1, y1, x2, y2, &lo, &len, &ylo, &yhi)) return;
    for (int64_t y = ylo; y <= yhi; ++y) self().CopyHline(lo, y, len, c);
  }

  // Every pixel becomes c.
  void Clear(Color c) final {
    for (int64_t y = 0; y < Height(); ++y) self().CopyHline(0, y, Width(), c);
  }

  // c blended over every pixel at full cover.
  void Fill(Color c) final {
    for (int64_t y = 0; y < Height(); ++y) self().BlendHline(0, y, Width(), c, 255);
  }

 protected:
  // The buffer is shared with other formats and must outlive this one.
  pixFmtRGBABase(buffer::RenderingBuffer<uint8_t>& rbuf, Blender b) : rbuf_(&rbuf), blender_(b) {}

  bool InBounds(int64_t x, int64_t y) const { return x >= 0 && x < Width() && y >= 0 && y < Height(); }

  // Whether the row holds the 4 bytes of pixel x.
  static bool InRow(std::span<uint8_t> row, int64_t x) {
    return x >= 0 && static_cast<uint64_t>(x) < row.size() / 4;
  }
  static blender::PixelView PixelAt(std::span<uint8_t> row, int64_t x) {
    return blender::PixelView(row.data() + 4 * x, 4);
  }

  buffer::RenderingBuffer<uint8_t>* rbuf_;
  Blender blender_;

 private:
  Derived& self() { return static_cast<Derived&>(*this); }

  // The bar's columns as a start and length, and its rows, cut to the
  // surface so no coordinate arithmetic can overflow.
  bool BarRows(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t* lo, int64_t* len, int64_t* ylo,
               int64_t* yhi) const {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (Width() <= 0 || Height() <= 0) return false;
    x1 = std::max<int64_t>(x1, 0);
    x2 = std::min<int64_t>(x2, Width() - 1);
    *ylo = std::max<int64_t>(y1, 0);
    *yhi = std::min<int64_t>(y2, Height() - 1);
    if (x1 > x2 || *ylo > *yhi) return false;
    *lo = x1;
    *len = x2 - x1 + 1;
    return true;
  }
};

}  // namespace render::pixfmt
