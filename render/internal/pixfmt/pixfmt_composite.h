// The composite RGBA8 pixel format: every pixel a request touches is handed
// to a composite blender, which combines it with the source colour by its
// operation. The straight-alpha blender takes whole runs at once, and its
// solid source-over runs go further, to a vector routine.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/color/rgba8.h"
#include "render/internal/order/order.h"
#include "render/internal/pixfmt/blender/composite_blenders.h"
#include "render/internal/pixfmt/blender/rgba8_blenders.h"
#include "render/internal/pixfmt/pixfmt_base.h"
#include "render/internal/renderer/pixel_format.h"

namespace render::pixfmt {

// The four blender calls the format uses: BlendPix combines one pixel with a source colour and
// cover under the blender's operation, GetOp reports that operation, and GetPlain and SetPlain
// read and write a pixel's channels unblended.
template <class B>
concept compositeRGBABlender = requires(const B& b, blender::PixelView p, uint8_t v) {
  b.BlendPix(p, v, v, v, v, v);
  { b.GetOp() } -> std::convertible_to<blender::CompOp>;
  { b.GetPlain(p) } -> std::convertible_to<renderer::PixelFormat::Color>;
  b.SetPlain(p, v, v, v, v);
};

// Blenders that take a whole run of one colour.
template <class B>
concept straightSpanBlender = requires(const B& b, std::span<uint8_t> row, uint8_t v, int64_t n,
                                       std::span<const uint8_t> covers) {
  b.BlendSolidSpanStraight(row, v, v, v, v, n, covers);
};

// Blenders that take a whole run of colours.
template <class B>
concept straightColorSpanBlender =
    requires(const B& b, std::span<uint8_t> row, std::span<const renderer::PixelFormat::Color> colors,
             std::span<const uint8_t> covers, uint8_t v, int64_t n) {
      b.BlendColorSpanStraight(row, colors, covers, v, n);
    };

// Every blend call hands pixels to the blender's BlendPix or, where the blender offers it, a
// whole-run call; copy calls write through SetPlain with no operation applied. Bars, Clear and
// Fill in the base class reach these line calls through Derived.
template <class CS, class Blender>
  requires compositeRGBABlender<Blender>
class PixFmtCompositeRGBA final : public pixFmtRGBABase<PixFmtCompositeRGBA<CS, Blender>, Blender> {
  // Only colour spaces whose RGBA8 is the interface's colour type compile, since colours pass
  // straight from the interface to the blender.
  static_assert(std::is_same_v<color::RGBA8<CS>, renderer::PixelFormat::Color>,
                "the pixel format interface is over linear RGBA8 colours");
  using Base = pixFmtRGBABase<PixFmtCompositeRGBA<CS, Blender>, Blender>;
  using Base::blender_, Base::InBounds, Base::InRow, Base::PixelAt, Base::rbuf_;

 public:
  using typename Base::Color, typename Base::ColorSpan, typename Base::CoverSpan;
  using Base::CopyPixel, Base::Height, Base::Width;

  // The buffer is shared with other formats and must outlive this one.
  PixFmtCompositeRGBA(buffer::RenderingBuffer<uint8_t>& rbuf, Blender b, bool premultiplied)
      : Base(rbuf, b), premultiplied_(premultiplied) {}

  // The operation is fixed when the blender is built, as the factories below set it.
  blender::CompOp GetCompOp() const { return blender_.GetOp(); }
  // Whether the surface holds premultiplied colours (informational).
  bool Premultiplied() const { return premultiplied_; }

  // No shortcut for opaque or fully transparent colours: the operation
  // decides (Clear, for one, clears under any visible source).
  void BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover) override {
    // BlendPixel is also the per-pixel step of the vertical blend calls, so these checks bound
    // each of their rows.
    if (!InBounds(x, y)) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if (InRow(row, x)) blender_.BlendPix(PixelAt(row, x), c.R, c.G, c.B, c.A, cover);
  }

  void BlendColorHspan(int64_t x, int64_t y, int64_t len, ColorSpan colors, CoverSpan covers,
                       uint8_t cover) override {
    Run r;
    if (!HRun(x, y, len, static_cast<int64_t>(colors.size()), &r)) return;
    // A null data pointer means no cover list; a non-null list, even empty, counts as given.
    const bool hasCovers = covers.data() != nullptr;
    if constexpr (straightColorSpanBlender<Blender>) {
      // Since k + n ≤ len, a list at least len long has an entry for every pixel of the clipped
      // run; a shorter one falls to the loop below.
      if (!hasCovers || static_cast<uint64_t>(len) <= covers.size()) {
        blender_.BlendColorSpanStraight(r.row.subspan(static_cast<size_t>(4 * r.first)),
                                        colors.subspan(static_cast<size_t>(r.k)),
                                        hasCovers ? covers.subspan(static_cast<size_t>(r.k)) : CoverSpan(), cover,
                                        r.n);
        return;
      }
    }
    for (int64_t i = 0; i < r.n; ++i) {
      size_t idx = static_cast<size_t>(r.k + i);
      const Color& c = colors[idx];
      // Pixels past the end of the cover list, or all of them when no list is given, use the
      // single cover.
      uint8_t cv = idx < covers.size() ? covers[idx] : cover;
      blender_.BlendPix(PixelAt(r.row, r.first + i), c.R, c.G, c.B, c.A, cv);
    }
  }

  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, CoverSpan covers) override {
    Run r;
    // The run is limited only by len, since there is one colour.
    if (!HRun(x, y, len, len, &r)) return;
    const bool hasCovers = covers.data() != nullptr;
    if constexpr (straightSpanBlender<Blender>) {
      if (!hasCovers || static_cast<uint64_t>(len) <= covers.size()) {
        blender_.BlendSolidSpanStraight(r.row.subspan(static_cast<size_t>(4 * r.first)), c.R, c.G, c.B, c.A, r.n,
                                        hasCovers ? covers.subspan(static_cast<size_t>(r.k)) : CoverSpan());
        return;
      }
    }
    for (int64_t i = 0; i < r.n; ++i) {
      size_t idx = static_cast<size_t>(r.k + i);
      uint8_t cv = 255;
      if (hasCovers) {
        // Pixels beyond a cover list shorter than the run are left unchanged, unlike
        // BlendColorHspan, which falls back to a cover there.
        if (idx >= covers.size()) continue;
        cv = covers[idx];
      }
      blender_.BlendPix(PixelAt(r.row, r.first + i), c.R, c.G, c.B, c.A, cv);
    }
  }

  void BlendHline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    Run r;
    if (!HRun(x, y, len, len, &r)) return;
    if constexpr (straightSpanBlender<Blender>) {
      // The run call takes a cover list but no single cover, so it is used only at full cover,
      // given an empty list as BlendSolidHspan passes when it has no covers.
      if (cover == 255) {
        blender_.BlendSolidSpanStraight(r.row.subspan(static_cast<size_t>(4 * r.first)), c.R, c.G, c.B, c.A, r.n,
                                        CoverSpan());
        return;
      }
    }
    for (int64_t i = 0; i < r.n; ++i) blender_.BlendPix(PixelAt(r.row, r.first + i), c.R, c.G, c.B, c.A, cover);
  }

  void BlendVline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    int64_t i0, n;
    // x is checked once here; BlendPixel still checks every row.
    if (x < 0 || x >= Width() || !VRun(y, len, len, &i0, &n)) return;
    for (int64_t i = i0; i < n; ++i) BlendPixel(x, y + i, c, cover);
  }

  void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, CoverSpan covers) override {
    const bool hasCovers = covers.data() != nullptr;
    int64_t i0, n;
    // With a cover list the run is also cut to its length, so covers[i] below stays in range; x is
    // left to BlendPixel.
    if (!VRun(y, len, hasCovers ? static_cast<int64_t>(covers.size()) : len, &i0, &n)) return;
    // Index i counts from y, so rows clipped off the top skip their matching cover entries.
    for (int64_t i = i0; i < n; ++i) BlendPixel(x, y + i, c, hasCovers ? covers[static_cast<size_t>(i)] : 255);
  }

  void BlendColorVspan(int64_t x, int64_t y, int64_t len, ColorSpan colors, CoverSpan covers,
                       uint8_t cover) override {
    int64_t i0, n;
    // Bounded by the colour list; covers past their end fall back to the single cover.
    if (!VRun(y, len, static_cast<int64_t>(colors.size()), &i0, &n)) return;
    for (int64_t i = i0; i < n; ++i) {
      size_t idx = static_cast<size_t>(i);
      BlendPixel(x, y + i, colors[idx], idx < covers.size() ? covers[idx] : cover);
    }
  }

  void CopyHline(int64_t x, int64_t y, int64_t len, Color c) override {
    Run r;
    if (!HRun(x, y, len, len, &r)) return;
    // Copies write the colour as is through SetPlain, with no operation and no cover.
    for (int64_t i = 0; i < r.n; ++i) blender_.SetPlain(PixelAt(r.row, r.first + i), c.R, c.G, c.B, c.A);
  }

  void CopyVline(int64_t x, int64_t y, int64_t len, Color c) override {
    int64_t i0, n;
    if (!VRun(y, len, len, &i0, &n)) return;
    for (int64_t i = i0; i < n; ++i) CopyPixel(x, y + i, c);
  }

  void CopyColorHspan(int64_t x, int64_t y, int64_t len, ColorSpan colors) override {
    Run r;
    if (!HRun(x, y, len, static_cast<int64_t>(colors.size()), &r)) return;
    for (int64_t i = 0; i < r.n; ++i) {
      // Entry k + i of the caller's list pairs with surface column first + i.
      const Color& c = colors[static_cast<size_t>(r.k + i)];
      blender_.SetPlain(PixelAt(r.row, r.first + i), c.R, c.G, c.B, c.A);
    }
  }

  void CopyColorVspan(int64_t x, int64_t y, int64_t len, ColorSpan colors) override {
    int64_t i0, n;
    if (!VRun(y, len, static_cast<int64_t>(colors.size()), &i0, &n)) return;
    for (int64_t i = i0; i < n; ++i) CopyPixel(x, y + i, colors[static_cast<size_t>(i)]);
  }

 private:
  // A horizontal run cut to the surface and the row's bytes: pixels first
  // .. first + n - 1 of row, taking list entries from index k on.
  struct Run {
    // The whole row's bytes; pixel first starts at byte 4 * first.
    std::span<uint8_t> row;
    int64_t first;
    // Offset into the caller's colour and cover lists, first - x, nonzero only when x is negative.
    int64_t k;
    // Pixels in the run, at least 1 when HRun succeeds.
    int64_t n;
  };

  // Columns max(x, 0) up to min(width, x + len, x + listLen, the row's end).
  bool HRun(int64_t x, int64_t y, int64_t len, int64_t listLen, Run* r) const {
    using i128 = __int128;
    if (y < 0 || y >= Height()) return false;
    // Computed in 128 bits so x + len and x + listLen cannot overflow; for x = -2, len = listLen =
    // 5 and width 10, end = 3, giving first 0, k 2 and n 3.
    i128 end = std::min<i128>({i128{Width()}, i128{x} + len, i128{x} + listLen});
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    // Also stops at the row's own length, for rows holding fewer than Width pixels.
    end = std::min<i128>(end, static_cast<i128>(row.size() / 4));
    int64_t first = std::max<int64_t>(x, 0);
    // Rejects len ≤ 0, listLen ≤ 0, x ≥ width and runs that end left of column 0.
    if (end <= first) return false;
    r->row = row;
    r->first = first;
    r->k = static_cast<int64_t>(i128{first} - x);
    r->n = static_cast<int64_t>(end - first);
    return true;
  }

  // The indexes i below len and listLen for which row y + i lies on the
  // surface: i0 .. n - 1.
  bool VRun(int64_t y, int64_t len, int64_t listLen, int64_t* i0, int64_t* n) const {
    using i128 = __int128;
    // Rows above the surface are skipped: for y = -3, lo = 3, and with len = listLen = 10 and
    // height 5, hi = min(10, 8) = 8, so i runs 3..7 over rows 0..4.
    i128 lo = std::max<i128>(0, -i128{y});
    i128 hi = std::min<i128>({i128{len}, i128{listLen}, i128{Height()} - y});
    if (hi <= lo) return false;
    *i0 = static_cast<int64_t>(lo);
    *n = static_cast<int64_t>(hi);
    return true;
  }

  // Only reported by Premultiplied; no blend or copy call reads it.
  bool premultiplied_;
};

template <class CS, class Order>
using PixFmtCompositeRGBAPlain = PixFmtCompositeRGBA<CS, blender::CompositeBlenderPlain<CS, Order>>;
template <class CS, class Order>
using PixFmtCompositeRGBAPremultiplied = PixFmtCompositeRGBA<CS, blender::CompositeBlenderPre<CS, Order>>;

// Straight colours composited into a straight surface.
template <class CS, class Order>
PixFmtCompositeRGBAPlain<CS, Order> NewPixFmtCompositeRGBA(buffer::RenderingBuffer<uint8_t>& rbuf,
                                                           blender::CompOp op) {
  // Default-constructed, then given the operation every blend will use.
  blender::CompositeBlenderPlain<CS, Order> b;
  b.op = op;
  // false marks the surface as holding straight colours.
  return PixFmtCompositeRGBAPlain<CS, Order>(rbuf, b, false);
}

// Premultiplied colours composited into a premultiplied surface.
template <class CS, class Order>
PixFmtCompositeRGBAPremultiplied<CS, Order> NewPixFmtCompositeRGBAPre(buffer::RenderingBuffer<uint8_t>& rbuf,
                                                                      blender::CompOp op) {
  blender::CompositeBlenderPre<CS, Order> b;
  b.op = op;
  return PixFmtCompositeRGBAPremultiplied<CS, Order>(rbuf, b, true);
}

using PixFmtCompositeRGBA32 = PixFmtCompositeRGBAPlain<color::Linear, order::RGBA>;
using PixFmtCompositeRGBA32Pre = PixFmtCompositeRGBAPremultiplied<color::Linear, order::RGBA>;

// Instantiated once in pixfmt_composite.cc, so files including this header don't compile these two
// classes themselves.
extern template class PixFmtCompositeRGBA<color::Linear, blender::CompositeBlenderPlain<color::Linear, order::RGBA>>;
extern template class PixFmtCompositeRGBA<color::Linear, blender::CompositeBlenderPre<color::Linear, order::RGBA>>;

// Linear RGBA-order shorthands for the two factory templates above.
PixFmtCompositeRGBA32 NewPixFmtCompositeRGBA32(buffer::RenderingBuffer<uint8_t>& rbuf, blender::CompOp op);
PixFmtCompositeRGBA32Pre NewPixFmtCompositeRGBA32Pre(buffer::RenderingBuffer<uint8_t>& rbuf, blender::CompOp op);

}  // namespace render::pixfmt
