// Composite blenders: one of 24 compositing operations (the Porter-Duff
// operators and the separable blend modes), evaluated in doubles on channels
// scaled to [0, 1] and rounded back to bytes. The grouping of every formula
// is part of the drawn result.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "render/internal/color/rgba8.h"
#include "render/internal/pixfmt/blender/rgba8_blenders.h"
#include "render/internal/simd/simd.h"

namespace render::pixfmt::blender {

// Any value outside the list behaves as CompOpSrcOver.
enum CompOp : int32_t {
  CompOpClear = 0,
  CompOpSrc = 1,
  CompOpDst = 2,
  CompOpSrcOver = 3,
  CompOpDstOver = 4,
  CompOpSrcIn = 5,
  CompOpDstIn = 6,
  CompOpSrcOut = 7,
  CompOpDstOut = 8,
  CompOpSrcAtop = 9,
  CompOpDstAtop = 10,
  CompOpXor = 11,
  CompOpPlus = 12,
  CompOpMultiply = 13,
  CompOpScreen = 14,
  CompOpOverlay = 15,
  CompOpDarken = 16,
  CompOpLighten = 17,
  CompOpColorDodge = 18,
  CompOpColorBurn = 19,
  CompOpHardLight = 20,
  CompOpSoftLight = 21,
  CompOpDifference = 22,
  CompOpExclusion = 23,
};

// Premultiplied channels in [0, 1].
struct compositeRGBA {
  double R = 0;
  double G = 0;
  double B = 0;
  double A = 0;
};

// The operation's result for destination d and source s, both premultiplied.
// Results may leave [0, 1] (Plus is not clamped here); compositeTo8 clamps.
compositeRGBA blendOperation(CompOp op, double dr, double dg, double db, double da, double sr, double sg, double sb,
                             double sa);

// 0 below 0 (and for NaN), 255 above 1, else v * 255 rounded half up.
inline uint8_t compositeTo8(double v) {
  if (!(v >= 0)) return 0;
  if (v > 1) return 255;
  return static_cast<uint8_t>(std::floor(v * 255 + 0.5));
}

namespace detail {

inline double unit(uint8_t v) { return static_cast<double>(v) / 255; }

// Straight source with source alpha sa (> 0) into one premultiplied pixel.
template <class Order>
void compositePremultipliedPixel(CompOp op, PixelView p, uint8_t r, uint8_t g, uint8_t b, double sa) {
  compositeRGBA res = blendOperation(op, unit(p[Order::IdxR()]), unit(p[Order::IdxG()]), unit(p[Order::IdxB()]),
                                     unit(p[Order::IdxA()]), unit(r) * sa, unit(g) * sa, unit(b) * sa, sa);
  p[Order::IdxR()] = compositeTo8(res.R);
  p[Order::IdxG()] = compositeTo8(res.G);
  p[Order::IdxB()] = compositeTo8(res.B);
  p[Order::IdxA()] = compositeTo8(res.A);
}

// Straight source with source alpha sa (> 0) into one straight pixel: the
// pixel is premultiplied for the operation and the result demultiplied.
template <class Order>
void compositeStraightPixel(CompOp op, PixelView p, uint8_t r, uint8_t g, uint8_t b, double sa) {
  double da = unit(p[Order::IdxA()]);
  compositeRGBA res = blendOperation(op, unit(p[Order::IdxR()]) * da, unit(p[Order::IdxG()]) * da,
                                     unit(p[Order::IdxB()]) * da, da, unit(r) * sa, unit(g) * sa, unit(b) * sa, sa);
  if (res.A <= 0) {
    p[Order::IdxR()] = p[Order::IdxG()] = p[Order::IdxB()] = p[Order::IdxA()] = 0;
    return;
  }
  p[Order::IdxR()] = compositeTo8(res.R / res.A);
  p[Order::IdxG()] = compositeTo8(res.G / res.A);
  p[Order::IdxB()] = compositeTo8(res.B / res.A);
  p[Order::IdxA()] = compositeTo8(res.A);
}

inline PixelView pixelAt(std::span<uint8_t> bytes, int64_t i) {
  return PixelView(bytes.data() + 4 * i, 4);
}

// Pixels of a run that the row really holds.
inline int64_t pixelsInRow(std::span<uint8_t> row, int64_t count) {
  int64_t have = static_cast<int64_t>(row.size() / 4);
  return count < have ? count : have;
}

}  // namespace detail

// Straight source colour (scaled by alpha * cover) into premultiplied pixels.
template <class CS, class Order>
struct CompositeBlender : rgba8Channels<CS, Order> {
  CompOp op = CompOpSrcOver;

  CompOp GetOp() const { return op; }

  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    double sa = detail::unit(color::RGBA8Multiply(a, cover));
    if (sa <= 0) return;
    detail::compositePremultipliedPixel<Order>(op, p, r, g, b, sa);
  }

  // One colour over length pixels of row y, starting at column x, in a
  // buffer of the given stride. Absent covers mean full cover; pixels whose
  // bytes lie outside the buffer are skipped.
  void BlendColorHspan(std::span<uint8_t> bytes, int64_t x, int64_t y, int64_t length, int64_t stride,
                       color::RGBA8<CS> c, std::span<const uint8_t> covers) const {
    using i128 = __int128;
    const i128 start = i128{y} * stride + i128{x} * 4;
    const i128 size = static_cast<i128>(bytes.size());
    const bool hasCovers = covers.data() != nullptr;
    i128 first = start >= 0 ? 0 : (-start + 3) / 4;  // first i with a non-negative offset
    for (i128 i = first; i < length; ++i) {
      i128 off = start + 4 * i;
      if (off + 4 > size) break;
      uint8_t cv = hasCovers && i < static_cast<i128>(covers.size()) ? covers[static_cast<size_t>(i)] : 255;
      if (cv == 0) continue;
      BlendPix(PixelView(bytes.data() + static_cast<size_t>(off), 4), c.R, c.G, c.B, c.A, cv);
    }
  }
};

// Premultiplied source colour (scaled by cover) into premultiplied pixels.
template <class CS, class Order>
struct CompositeBlenderPre : rgba8Channels<CS, Order> {
  CompOp op = CompOpSrcOver;

  CompOp GetOp() const { return op; }

  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    if (!coverPremultipliedSource(r, g, b, a, cover)) return;
    using detail::unit;
    compositeRGBA res = blendOperation(op, unit(p[Order::IdxR()]), unit(p[Order::IdxG()]), unit(p[Order::IdxB()]),
                                       unit(p[Order::IdxA()]), unit(r), unit(g), unit(b), unit(a));
    p[Order::IdxR()] = compositeTo8(res.R);
    p[Order::IdxG()] = compositeTo8(res.G);
    p[Order::IdxB()] = compositeTo8(res.B);
    p[Order::IdxA()] = compositeTo8(res.A);
  }
};

// Straight source colour (scaled by alpha * cover) into straight pixels.
template <class CS, class Order>
struct CompositeBlenderPlain : rgba8Channels<CS, Order> {
  CompOp op = CompOpSrcOver;

  CompOp GetOp() const { return op; }

  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    double sa = detail::unit(color::RGBA8Multiply(a, cover));
    if (sa <= 0) return;
    detail::compositeStraightPixel<Order>(op, p, r, g, b, sa);
  }

  // One colour over count pixels from the start of row. Absent covers (null
  // data) mean full cover; present covers must hold count entries. Pixels
  // beyond the row's bytes are not touched.
  void BlendSolidSpanStraight(std::span<uint8_t> row, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count,
                              std::span<const uint8_t> covers) const {
    const bool hasCovers = covers.data() != nullptr;
    if (op == CompOpSrcOver && !hasCovers && Order::IdxA() == 3 && a > 0) {
      // Solid source-over: the vector routine gives the per-pixel bytes.
      const double sa = detail::unit(a);
      std::array<double, 4> s{};
      s[Order::IdxR()] = sa * detail::unit(r);
      s[Order::IdxG()] = sa * detail::unit(g);
      s[Order::IdxB()] = sa * detail::unit(b);
      s[3] = sa;
      const double f = 1 - sa;
      if (simd::CompSrcOverPlainStraightHspanRGBA(row, s, {f, f, f, f}, count)) return;
    }
    if (hasCovers && count > 0 && covers.size() < static_cast<uint64_t>(count)) {
      throw std::out_of_range("BlendSolidSpanStraight: fewer covers than pixels");
    }
    count = detail::pixelsInRow(row, count);
    for (int64_t i = 0; i < count; ++i) {
      uint8_t alpha = hasCovers ? color::RGBA8Multiply(a, covers[static_cast<size_t>(i)]) : a;
      double sa = detail::unit(alpha);
      if (sa <= 0) continue;
      detail::compositeStraightPixel<Order>(op, detail::pixelAt(row, i), r, g, b, sa);
    }
  }

  // Colour i over pixel i of row for i below count and the number of
  // colours; pixel i's cover is covers[i] where there is one, else cover.
  void BlendColorSpanStraight(std::span<uint8_t> row, std::span<const color::RGBA8<CS>> colors,
                              std::span<const uint8_t> covers, uint8_t cover, int64_t count) const {
    count = detail::pixelsInRow(row, count);
    if (static_cast<uint64_t>(count) > colors.size()) count = static_cast<int64_t>(colors.size());
    for (int64_t i = 0; i < count; ++i) {
      const color::RGBA8<CS>& c = colors[static_cast<size_t>(i)];
      uint8_t cv = static_cast<uint64_t>(i) < covers.size() ? covers[static_cast<size_t>(i)] : cover;
      double sa = detail::unit(color::RGBA8Multiply(c.A, cv));
      if (sa <= 0) continue;
      detail::compositeStraightPixel<Order>(op, detail::pixelAt(row, i), c.R, c.G, c.B, sa);
    }
  }
};

}  // namespace render::pixfmt::blender
