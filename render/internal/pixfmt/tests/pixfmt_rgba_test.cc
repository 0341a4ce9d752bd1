/*
 * Checks the RGBA8 alpha-blend formats byte for byte. Premultiplied spans are compared against
 * PremulBlend, a written-out copy of the per-pixel arithmetic. Other tests cover clipping of runs
 * together with their colour and cover lists, rows shorter than the width, copies including
 * CopyFrom, and degenerate or overflowing requests. Channel order and the fast-route switch are
 * tested by running one request on two formats and requiring identical results.
 */
#include "render/internal/pixfmt/pixfmt_rgba.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/renderer/renderer_base.h"

namespace render::pixfmt {
namespace {

using Color = renderer::PixelFormat::Color;
using Bytes = std::vector<uint8_t>;

// Red and blue swap places here, so a format over this order is not in 0-1-2-3 order and never
// takes the order-fixed span kernels.
struct BGRA {
  static constexpr int IdxR() { return 2; }
  static constexpr int IdxG() { return 1; }
  static constexpr int IdxB() { return 0; }
  static constexpr int IdxA() { return 3; }
};

template <class Order>
using PreOf = blender::BlenderRGBA8Pre<color::Linear, Order>;
template <class Order>
using StraightOf = blender::BlenderRGBA8<color::Linear, Order>;

// The premultiplied blender with its fast route switched off.
struct SlowPre : blender::BlenderRGBA8Pre<color::Linear, order::RGBA> {
  // The format's FastPathEnabled reads this member; returning true keeps spans off the fast
  // branches.
  bool DisableRGBAFastPath() const { return true; }
};

// A surface with its own bytes.
struct Surface {
  // Rows are stride bytes apart, 4·w unless one is given, and the vector holds exactly h of them.
  Surface(int64_t w, int64_t h, int64_t stride = 0) : bytes(static_cast<size_t>(h * (stride ? stride : 4 * w))) {
    rbuf.Attach(bytes, w, h, stride ? stride : 4 * w);
  }
  Bytes bytes;
  buffer::RenderingBuffer<uint8_t> rbuf;
};

uint8_t Mul(uint8_t a, uint8_t b) { return color::RGBA8Multiply(a, b); }

// The premultiplied per-pixel arithmetic, written out.
std::array<uint8_t, 4> PremulBlend(std::array<uint8_t, 4> d, Color s, uint8_t c) {
  // A transparent source or a zero cover leaves the pixel as it is.
  if (s.A == 0 || c == 0) return d;
  // The cover scales all four channels of the premultiplied source.
  uint8_t a = Mul(s.A, c), r = Mul(s.R, c), g = Mul(s.G, c), b = Mul(s.B, c);
  if ((a | r | g | b) == 0) return d;
  uint8_t src[4] = {r, g, b, a};
  // Indices 0 to 3 are R, G, B and A in the RGBA layout; for example full white over any d gives
  // 255 + d − d = 255.
  for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>(src[i] + d[i] - Mul(d[i], a));
  return d;
}

std::vector<Color> RandomPremulColors(std::mt19937& rng, size_t n) {
  std::vector<Color> v(n);
  for (auto& c : v) {
    uint32_t x = rng();
    // Alpha is 0 one time in five and 255 one time in five; otherwise it is bits 8 to 15 of the
    // draw.
    c.A = (x % 5 == 0) ? 0 : (x % 5 == 1) ? 255 : static_cast<uint8_t>(x >> 8);
    // Each colour channel is drawn from 0 to A, so every colour is a valid premultiplied one.
    c.R = static_cast<uint8_t>(rng() % (c.A + 1u));
    c.G = static_cast<uint8_t>(rng() % (c.A + 1u));
    c.B = static_cast<uint8_t>(rng() % (c.A + 1u));
  }
  return v;
}

Bytes RandomCovers(std::mt19937& rng, size_t n) {
  Bytes v(n);
  for (auto& c : v) {
    uint32_t x = rng();
    // The cover is 0 a quarter of the time and 255 a quarter; otherwise it is bits 8 to 15 of the
    // draw.
    c = (x % 4 == 0) ? 0 : (x % 4 == 1) ? 255 : static_cast<uint8_t>(x >> 8);
  }
  return v;
}

TEST(PixFmtRGBATest, ColourSpanIsClippedWithItsLists) {
  Surface s(5, 1);
  for (auto& b : s.bytes) b = 40;
  std::mt19937 rng(1);
  std::vector<Color> colors = RandomPremulColors(rng, 10);
  Bytes covers = RandomCovers(rng, 10);
  Bytes before = s.bytes;
  PixFmtRGBA32Pre pf = NewPixFmtRGBA32Pre(s.rbuf);
  // x = −3 skips three entries of both lists, so column x takes colour and cover x + 3, and the
  // run ends at the fifth column.
  pf.BlendColorHspan(-3, 0, 10, colors, covers, 255);
  for (int x = 0; x < 5; ++x) {
    std::array<uint8_t, 4> d{before[4 * x], before[4 * x + 1], before[4 * x + 2], before[4 * x + 3]};
    auto want = PremulBlend(d, colors[x + 3], covers[x + 3]);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.bytes[4 * x + c], want[c]) << "column " << x;
  }
}

TEST(PixFmtRGBATest, PremultipliedSpansFollowThePerPixelArithmetic) {
  std::mt19937 rng(2);
  for (int rep = 0; rep < 50; ++rep) {
    // Widths 1 to 70, x from −4 to 4 and len up to w + 4 cut runs at either end or at both. The w
    // + 5 list entries cover every index col − x < w + 4.
    int64_t w = 1 + rng() % 70;
    Surface s(w, 3);
    for (auto& b : s.bytes) b = static_cast<uint8_t>(rng());
    Bytes before = s.bytes;
    std::vector<Color> colors = RandomPremulColors(rng, static_cast<size_t>(w + 5));
    Bytes covers = RandomCovers(rng, static_cast<size_t>(w + 5));
    int64_t x = static_cast<int64_t>(rng() % 9) - 4;
    int64_t len = 1 + rng() % (w + 4);
    uint8_t single = static_cast<uint8_t>(rng());
    bool withCovers = rep % 3 != 0;
    PixFmtRGBA32Pre pf(s.rbuf);
    pf.BlendColorHspan(x, 1, len, colors, withCovers ? std::span<const uint8_t>(covers) : std::span<const uint8_t>(),
                       single);
    for (int64_t col = 0; col < w; ++col) {
      // Row 1 starts at byte 4·w, so column col sits at 4·(w + col).
      size_t o = static_cast<size_t>(4 * (w + col));
      std::array<uint8_t, 4> d{before[o], before[o + 1], before[o + 2], before[o + 3]};
      std::array<uint8_t, 4> want = d;
      if (col >= x && col < x + len) {
        size_t i = static_cast<size_t>(col - x);
        want = PremulBlend(d, colors[i], withCovers ? covers[i] : single);
      }
      for (int c = 0; c < 4; ++c) ASSERT_EQ(s.bytes[o + c], want[c]) << "rep " << rep << " column " << col;
    }
    // Rows 0 and 2 are untouched.
    for (size_t i = 0; i < static_cast<size_t>(4 * w); ++i) {
      ASSERT_EQ(s.bytes[i], before[i]);
      ASSERT_EQ(s.bytes[static_cast<size_t>(8 * w) + i], before[static_cast<size_t>(8 * w) + i]);
    }
  }
}

TEST(PixFmtRGBATest, PinnedPremultipliedPixels) {
  Surface s(3, 1);
  s.bytes = {0, 0, 0, 0, 10, 20, 30, 40, 9, 8, 7, 6};
  s.rbuf.Attach(s.bytes, 3, 1, 12);
  PixFmtRGBA32Pre pf(s.rbuf);
  std::vector<Color> white(3, Color{255, 255, 255, 255});
  white[2] = Color{50, 60, 70, 0};  // A = 0 with colour: skipped
  // In pixel 0, white at cover 128 scales to 128 per channel over zeros, giving 128. In pixel 1,
  // full white gives 255 + d − d = 255.
  pf.BlendColorHspan(0, 0, 3, white, Bytes{128, 255, 255}, 255);
  EXPECT_EQ(s.bytes, (Bytes{128, 128, 128, 128, 255, 255, 255, 255, 9, 8, 7, 6}));
}

TEST(PixFmtRGBATest, ShortRowsFallBackToPixelsInsideTheRow) {
  // 5 pixels wide but rows of 12 bytes: only 3 pixels fit in each row.
  Bytes mem(24, 0);
  buffer::RenderingBuffer<uint8_t> rbuf;
  rbuf.Attach(mem, 5, 2, 12);
  PixFmtRGBA32Pre pf(rbuf);
  std::vector<Color> colors(5, Color{255, 255, 255, 255});
  // Five columns exceed the 3-pixel row, so the run fails RunFits and goes pixel by pixel, each
  // pixel checked against the row. Columns 3 and 4 are dropped.
  pf.BlendColorHspan(0, 0, 5, colors, Bytes(5, 255), 255);
  EXPECT_EQ(mem, (Bytes{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0}));
  // Both blends at cover 128 reach only columns 1 and 2 of row 1; column 1's alpha goes 0 → 128 →
  // 128 + 128 − 64 = 192.
  pf.BlendSolidHspan(1, 1, 4, Color{9, 9, 9, 255}, Bytes(4, 128));
  pf.BlendHline(1, 1, 4, Color{9, 9, 9, 255}, 128);
  // The fill is clamped to the row, so column 2 is written and columns 3 and 4 are not.
  pf.CopyHline(2, 1, 3, Color{1, 2, 3, 4});
  // Column 3 passes the width check but lies outside the 12-byte row, so nothing is written.
  pf.CopyPixel(3, 1, Color{7, 7, 7, 7});
  EXPECT_EQ(Bytes(mem.begin() + 12, mem.end()), (Bytes{0, 0, 0, 0, 7, 7, 7, 192, 1, 2, 3, 4}));
  EXPECT_EQ(pf.Pixel(4, 1), (Color{}));
}

TEST(PixFmtRGBATest, PixelAccessAndCopies) {
  Surface s(4, 3);
  PixFmtRGBA32Pre pf(s.rbuf);
  EXPECT_EQ(pf.Width(), 4);
  EXPECT_EQ(pf.Height(), 3);
  EXPECT_EQ(pf.PixWidth(), 4);
  pf.CopyHline(-2, 1, 10, Color{1, 2, 3, 4});
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pf.Pixel(x, 1), (Color{1, 2, 3, 4}));
  EXPECT_EQ(pf.Pixel(0, 0), (Color{}));
  EXPECT_EQ(pf.Pixel(-1, 1), (Color{}));
  EXPECT_EQ(pf.Pixel(4, 1), (Color{}));
  EXPECT_EQ(pf.GetPixel(0, 3), (Color{}));
  pf.CopyVline(2, -5, 100, Color{5, 5, 5, 5});
  EXPECT_EQ(pf.Pixel(2, 0), (Color{5, 5, 5, 5}));
  EXPECT_EQ(pf.Pixel(2, 2), (Color{5, 5, 5, 5}));
  std::vector<Color> colors{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  pf.CopyColorHspan(-1, 0, 5, colors);  // colours 1 and 2 reach columns 0 and 1
  EXPECT_EQ(pf.Pixel(0, 0), (Color{2, 2, 2, 2}));
  EXPECT_EQ(pf.Pixel(1, 0), (Color{3, 3, 3, 3}));
  EXPECT_EQ(pf.Pixel(2, 0), (Color{5, 5, 5, 5}));
  pf.CopyColorVspan(3, 1, 5, colors);
  EXPECT_EQ(pf.Pixel(3, 1), (Color{1, 1, 1, 1}));
  EXPECT_EQ(pf.Pixel(3, 2), (Color{2, 2, 2, 2}));
  pf.CopyColorHspan(0, 0, 5, std::span<const Color>(colors).first(0));
  pf.CopyColorHspan(-3, 0, 5, colors);  // skips all three colours
  EXPECT_EQ(pf.Pixel(0, 0), (Color{2, 2, 2, 2}));
  pf.Clear(Color{8, 8, 8, 8});
  for (auto b : s.bytes) ASSERT_EQ(b, 8);
  // The corners come in swapped, yet the bar still covers columns 1 to 3 on rows 1 and 2.
  pf.CopyBar(3, 2, 1, 1, Color{0, 0, 0, 0});
  EXPECT_EQ(pf.Pixel(1, 1), (Color{}));
  EXPECT_EQ(pf.Pixel(3, 2), (Color{}));
  EXPECT_EQ(pf.Pixel(0, 1), (Color{8, 8, 8, 8}));
}

// CopyFrom cuts the run to both surfaces and both rows, and moves an
// overlapping run within one buffer.
TEST(PixFmtRGBATest, CopyFromCutsToBothSurfaces) {
  Surface from(3, 2), to(5, 3);
  // Source bytes are numbered from 1, so pixel (x, y) of the 3-wide source starts at value 12·y +
  // 4·x + 1.
  for (size_t i = 0; i < from.bytes.size(); ++i) from.bytes[i] = static_cast<uint8_t>(i + 1);
  PixFmtRGBA32Pre pf(to.rbuf);
  auto px = [&](int64_t x, int64_t y) { return pf.Pixel(x, y); };
  const Color p00{1, 2, 3, 4}, p10{5, 6, 7, 8}, p20{9, 10, 11, 12}, p01{13, 14, 15, 16};

  pf.CopyFrom(from.rbuf, 1, 0, 0, 0, 10);  // only 3 source pixels
  EXPECT_EQ(px(0, 0), (Color{}));
  EXPECT_EQ(px(1, 0), p00);
  EXPECT_EQ(px(2, 0), p10);
  EXPECT_EQ(px(3, 0), p20);
  EXPECT_EQ(px(4, 0), (Color{}));
  pf.CopyFrom(from.rbuf, -1, 1, 0, 1, 3);  // the first pixel falls left of the surface
  // Skipping one pixel on both sides puts source pixel (1, 1), bytes 17 to 20, at column 0.
  EXPECT_EQ(px(0, 1), (Color{17, 18, 19, 20}));
  pf.CopyFrom(from.rbuf, 3, 2, -1, 0, 4);  // the source starts one left of its row
  // After the skip of one, the run starts at destination column 4 with room for one pixel, so only
  // p00 lands.
  EXPECT_EQ(px(3, 2), (Color{}));
  EXPECT_EQ(px(4, 2), p00);
  pf.CopyFrom(from.rbuf, 0, 2, 0, 1, 1);
  EXPECT_EQ(px(0, 2), p01);

  Bytes before = to.bytes;
  // Every request here is empty: a row outside its surface, a start past a row's end, length 0, or
  // a run wholly left of the surface. The last one has a skip of 2^63 for INT64_MIN, which already
  // exceeds the length.
  for (auto [xd, yd, xs, ys, n] : std::vector<std::array<int64_t, 5>>{
           {0, 3, 0, 0, 2}, {0, -1, 0, 0, 2}, {0, 0, 0, 2, 2}, {0, 0, 0, -1, 2}, {5, 0, 0, 0, 2},
           {0, 0, 3, 0, 2}, {0, 0, 0, 0, 0}, {-4, 0, 0, 0, 4}, {0, 0, INT64_MIN, 0, INT64_MAX}}) {
    pf.CopyFrom(from.rbuf, xd, yd, xs, ys, n);
  }
  EXPECT_EQ(to.bytes, before);

  // Within one buffer: row 0 shifted right by one over itself.
  pf.CopyFrom(to.rbuf, 1, 0, 0, 0, 4);
  EXPECT_EQ(px(1, 0), (Color{}));
  EXPECT_EQ(px(2, 0), p00);
  EXPECT_EQ(px(4, 0), p20);
}

// Every operation on a BGRA surface gives the RGBA surface's bytes with the
// channels moved: the order-aware per-pixel routes against the span kernels.
template <template <class> class BlenderOf>
void ExpectOrderIndependence(bool premul) {
  std::mt19937 rng(premul ? 7 : 8);
  for (int rep = 0; rep < 40; ++rep) {
    int64_t w = 1 + rng() % 40;
    Surface a(w, 2), b(w, 2);
    // Each random pixel is written as R, G, B, A into a and as B, G, R, A into b. With premul, the
    // colour channels are capped at alpha.
    for (size_t i = 0; i < a.bytes.size(); i += 4) {
      uint8_t px[4] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                       static_cast<uint8_t>(rng())};
      if (premul) {
        for (int c = 0; c < 3; ++c) px[c] = std::min(px[c], px[3]);
      }
      for (int c = 0; c < 4; ++c) a.bytes[i + c] = px[c];
      b.bytes[i + 0] = px[2], b.bytes[i + 1] = px[1], b.bytes[i + 2] = px[0], b.bytes[i + 3] = px[3];
    }
    PixFmtAlphaBlendRGBA<color::Linear, BlenderOf<order::RGBA>> fa(a.rbuf);
    PixFmtAlphaBlendRGBA<color::Linear, BlenderOf<BGRA>> fb(b.rbuf);
    std::vector<Color> colors = RandomPremulColors(rng, static_cast<size_t>(w));
    Bytes covers = RandomCovers(rng, static_cast<size_t>(w));
    // The first random colour serves as the solid colour; when its alpha is 0, both formats leave
    // the surface alone.
    Color c = colors[0];
    uint8_t cover = static_cast<uint8_t>(rng());
    // The six cases cycle through colour and solid spans with and without covers, a line at a
    // random cover and an opaque line at full cover, on alternating rows.
    switch (rep % 6) {
      case 0:
        fa.BlendColorHspan(0, 1, w, colors, covers, 255);
        fb.BlendColorHspan(0, 1, w, colors, covers, 255);
        break;
      case 1:
        fa.BlendColorHspan(0, 0, w, colors, {}, cover);
        fb.BlendColorHspan(0, 0, w, colors, {}, cover);
        break;
      case 2:
        fa.BlendSolidHspan(0, 1, w, c, covers);
        fb.BlendSolidHspan(0, 1, w, c, covers);
        break;
      case 3:
        fa.BlendSolidHspan(0, 0, w, c, {});
        fb.BlendSolidHspan(0, 0, w, c, {});
        break;
      case 4:
        fa.BlendHline(0, 1, w, c, cover);
        fb.BlendHline(0, 1, w, c, cover);
        break;
      case 5:
        fa.BlendHline(0, 0, w, Color{c.R, c.G, c.B, 255}, 255);
        fb.BlendHline(0, 0, w, Color{c.R, c.G, c.B, 255}, 255);
        break;
    }
    for (int64_t y = 0; y < 2; ++y) {
      // Pixel reads through each format's own channel order, so equal colours mean b's bytes are
      // a's with red and blue swapped.
      for (int64_t x = 0; x < w; ++x) ASSERT_EQ(fa.Pixel(x, y), fb.Pixel(x, y)) << "case " << rep % 6;
    }
  }
}

TEST(PixFmtRGBATest, ChannelOrderDoesNotChangeResults) {
  ExpectOrderIndependence<PreOf>(true);
  ExpectOrderIndependence<StraightOf>(false);
}

TEST(PixFmtRGBATest, DisabledFastPathGivesTheSameBytes) {
  std::mt19937 rng(11);
  Surface a(33, 1), b(33, 1);
  for (size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = b.bytes[i] = static_cast<uint8_t>(rng());
  PixFmtRGBA32Pre fast(a.rbuf);
  PixFmtAlphaBlendRGBA<color::Linear, SlowPre> slow(b.rbuf);
  std::vector<Color> colors = RandomPremulColors(rng, 33);
  Bytes covers = RandomCovers(rng, 33);
  fast.BlendColorHspan(0, 0, 33, colors, covers, 255);
  slow.BlendColorHspan(0, 0, 33, colors, covers, 255);
  fast.BlendSolidHspan(0, 0, 33, colors[3], covers);
  slow.BlendSolidHspan(0, 0, 33, colors[3], covers);
  // The colour span and then the solid span ran on both surfaces, and the bytes must agree after
  // both.
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST(PixFmtRGBATest, StraightFormatsUseTheirBlenders) {
  Surface s(2, 1);
  s.bytes = {255, 0, 0, 128, 255, 0, 0, 128};
  PixFmtRGBA32Plain plain = NewPixFmtRGBA32Plain(s.rbuf);
  // Straight red at alpha 128 under straight blue at cover 128 gives {85, 0, 170, 192}, and the
  // plain and fixed-point blenders agree on it.
  plain.BlendPixel(0, 0, Color{0, 0, 255, 255}, 128);
  EXPECT_EQ(plain.Pixel(0, 0), (Color{85, 0, 170, 192}));
  PixFmtRGBA32PlainFixed fixed = NewPixFmtRGBA32PlainFixed(s.rbuf);
  fixed.BlendPixel(1, 0, Color{0, 0, 255, 255}, 128);
  EXPECT_EQ(fixed.Pixel(1, 0), (Color{85, 0, 170, 192}));
  // A straight format has no fast route: spans blend pixel by pixel.
  Surface t(3, 1);
  PixFmtRGBA32Plain p2(t.rbuf);
  // The alpha-0 colour leaves its pixel at zero, and the opaque one is written unchanged.
  p2.BlendColorHspan(0, 0, 3, std::vector<Color>{{10, 20, 30, 128}, {1, 1, 1, 0}, {5, 5, 5, 255}}, {}, 255);
  EXPECT_EQ(p2.Pixel(0, 0), (Color{9, 19, 29, 128}));
  EXPECT_EQ(p2.Pixel(1, 0), (Color{0, 0, 0, 0}));
  EXPECT_EQ(p2.Pixel(2, 0), (Color{5, 5, 5, 255}));
  p2.BlendSolidHspan(0, 0, 3, Color{200, 0, 0, 255}, {});  // opaque without covers: copied
  EXPECT_EQ(p2.Pixel(1, 0), (Color{200, 0, 0, 255}));
  p2.BlendHline(0, 0, 3, Color{0, 0, 0, 0}, 255);  // transparent: nothing
  EXPECT_EQ(p2.Pixel(1, 0), (Color{200, 0, 0, 255}));
}

TEST(PixFmtRGBATest, VerticalOperations) {
  Surface s(2, 4);
  PixFmtRGBA32Pre pf(s.rbuf);
  // Rows −1 to 1 clip to rows 0 and 1, and white at cover 128 over zeros gives 128 on every
  // channel.
  pf.BlendVline(1, -1, 3, Color{255, 255, 255, 255}, 128);
  EXPECT_EQ(pf.Pixel(1, 0), (Color{128, 128, 128, 128}));
  EXPECT_EQ(pf.Pixel(1, 1), (Color{128, 128, 128, 128}));
  EXPECT_EQ(pf.Pixel(1, 2), (Color{}));
  // Cover 0 skips row 2; the other rows, at full cover over zeros, take the colour unchanged.
  pf.BlendSolidVspan(0, 1, 3, Color{100, 100, 100, 200}, Bytes{255, 0, 255});
  EXPECT_EQ(pf.Pixel(0, 1), (Color{100, 100, 100, 200}));
  EXPECT_EQ(pf.Pixel(0, 2), (Color{}));
  EXPECT_EQ(pf.Pixel(0, 3), (Color{100, 100, 100, 200}));
  std::vector<Color> colors{{1, 1, 1, 1}, {0, 0, 0, 0}, {255, 255, 255, 255}, {2, 2, 2, 2}};
  pf.BlendColorVspan(1, -1, 4, colors, Bytes{9, 9, 9, 255}, 0);  // colour 1 at row 0 (A = 0: skipped)
  EXPECT_EQ(pf.Pixel(1, 0), (Color{128, 128, 128, 128}));
  // The scaled source is 9 on every channel, so each channel becomes 9 + 128 − 5 = 132, with 5
  // being 128·9/255 rounded.
  EXPECT_EQ(pf.Pixel(1, 1), (Color{132, 132, 132, 132}));  // white at cover 9 over 128s
  EXPECT_EQ(pf.Pixel(1, 2), (Color{2, 2, 2, 2}));
  pf.BlendSolidVspan(0, 0, 2, Color{9, 9, 9, 0}, {});  // transparent: nothing
  EXPECT_EQ(pf.Pixel(0, 0), (Color{}));
}

TEST(PixFmtRGBATest, DegenerateRequestsDrawNothing) {
  Surface s(4, 2);
  for (auto& b : s.bytes) b = 77;
  Bytes before = s.bytes;
  PixFmtRGBA32Pre pf(s.rbuf);
  std::vector<Color> colors(4, Color{255, 255, 255, 255});
  Bytes covers(4, 255);
  // The calls below are empty: row 2 lies below the surface, a length is 0, the colour list is
  // empty, or a run ends at column 0 or starts at the width. In others the clip consumes both
  // covers, or the run's end INT64_MIN + INT64_MAX = −1 lies left of column 0.
  pf.BlendColorHspan(0, 2, 4, colors, covers, 255);
  pf.BlendColorHspan(0, 0, 0, colors, covers, 255);
  pf.BlendColorHspan(0, 0, 4, {}, covers, 255);
  pf.BlendColorHspan(-4, 0, 4, colors, covers, 255);
  pf.BlendColorHspan(4, 0, 4, colors, covers, 255);
  pf.BlendColorHspan(-2, 0, 4, colors, std::span<const uint8_t>(covers).first(2), 255);  // covers used up
  pf.BlendColorHspan(INT64_MIN, 0, INT64_MAX, colors, covers, 255);
  // The next calls are also empty: a transparent solid span, a negative length, row −1, a
  // transparent pixel, and a bar lying wholly left of the surface.
  pf.BlendSolidHspan(0, 0, 4, Color{1, 2, 3, 0}, covers);
  pf.BlendHline(0, 0, INT64_MIN, Color{1, 2, 3, 4}, 255);
  pf.CopyHline(0, -1, 4, Color{1, 2, 3, 4});
  pf.BlendPixel(0, 0, Color{9, 9, 9, 0}, 255);
  pf.BlendBar(INT64_MIN, INT64_MIN, -1, INT64_MAX, Color{1, 1, 1, 1}, 255);
  EXPECT_EQ(s.bytes, before);
  // The end overflows 64 bits but clipSpan compares it in 128, so the run is cut to columns 2 and
  // 3.
  pf.BlendColorHspan(2, 0, INT64_MAX, colors, covers, 255);  // cut at the surface's edge
  EXPECT_EQ(pf.Pixel(3, 0), (Color{255, 255, 255, 255}));
  EXPECT_EQ(pf.Pixel(1, 0), (Color{77, 77, 77, 77}));
}

TEST(PixFmtRGBATest, WorksUnderTheBaseRenderer) {
  Surface s(195, 89);
  PixFmtRGBA32Pre pf(s.rbuf);
  renderer::RendererBase rb = renderer::NewRendererBaseWithPixfmt(pf);
  ASSERT_TRUE(rb.ClipBox(0, 0, 195, 89));
  std::vector<Color> colors(300, Color{255, 255, 255, 255});
  Bytes covers(300, 255);
  // The span starts 50 columns left of the surface and runs 55 past the right edge. Every column
  // of the last row must turn white, and row 87 must stay empty.
  rb.BlendColorHspan(-50, 88, 300, colors, covers, 255);
  for (int64_t x = 0; x < 195; ++x) ASSERT_EQ(pf.Pixel(x, 88), (Color{255, 255, 255, 255}));
  EXPECT_EQ(pf.Pixel(0, 87), (Color{}));
}

}  // namespace
}  // namespace render::pixfmt
