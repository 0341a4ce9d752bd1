/*
 * Checks the composite RGBA8 formats against their blenders. Runs, spans and single pixels on
 * straight and premultiplied surfaces must give each pixel exactly what its blender gives it
 * alone, as BlendOne computes on a copied pixel. The other tests pin down how requests are clipped
 * to the surface, to short rows and to short cover and colour lists, and where vertical runs, bars
 * and copies land.
 */
#include "render/internal/pixfmt/pixfmt_composite.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/simd/simd.h"

namespace render::pixfmt {
namespace {

using Color = renderer::PixelFormat::Color;
using Bytes = std::vector<uint8_t>;
using Plain = blender::CompositeBlenderPlain<color::Linear, order::RGBA>;
using Pre = blender::CompositeBlenderPre<color::Linear, order::RGBA>;

struct Surface {
  // A nonzero bytesLen gives fewer bytes than h rows of 4·w, so the last rows come out cut short;
  // 0 means exactly 4·w·h bytes.
  Surface(int64_t w, int64_t h, size_t bytesLen = 0)
      : bytes(bytesLen ? bytesLen : static_cast<size_t>(4 * w * h)) {
    rbuf.Attach(bytes, w, h, 4 * w);
  }
  Bytes bytes;
  buffer::RenderingBuffer<uint8_t> rbuf;
};

// About one byte in four is forced to 0 or 255, so fully transparent and fully opaque channels
// come up often among arbitrary ones.
Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % 4 == 0 ? (rng() % 2) * 255 : rng());
  return v;
}

// What one pixel becomes under the blender alone.
template <class B>
std::array<uint8_t, 4> BlendOne(blender::CompOp op, const uint8_t* px, Color c, uint8_t cover) {
  // The blender works on a private copy, so the reference never touches the surface under test.
  std::array<uint8_t, 4> p = {px[0], px[1], px[2], px[3]};
  B b;
  b.op = op;
  b.BlendPix(blender::PixelView(p), c.R, c.G, c.B, c.A, cover);
  return p;
}

TEST(PixFmtCompositeTest, Construction) {
  Surface s(3, 2);
  PixFmtCompositeRGBA32 plain = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrcOver);
  PixFmtCompositeRGBA32Pre pre = NewPixFmtCompositeRGBA32Pre(s.rbuf, blender::CompOpXor);
  EXPECT_EQ(plain.GetCompOp(), blender::CompOpSrcOver);
  EXPECT_FALSE(plain.Premultiplied());
  EXPECT_EQ(pre.GetCompOp(), blender::CompOpXor);
  EXPECT_TRUE(pre.Premultiplied());
  EXPECT_EQ(plain.Width(), 3);
  EXPECT_EQ(plain.Height(), 2);
  EXPECT_EQ(plain.PixWidth(), 4);
}

// Solid source-over runs without covers take the vector routine; the bytes
// must equal blending every pixel on its own.
TEST(PixFmtCompositeTest, SolidSourceOverRunEqualsPerPixel) {
  std::mt19937 rng(5);
  // Lengths 1 to 20 cross the 16-pixel row: x = −3 clips the left end, and x = 2 overruns the
  // right end once len exceeds 14.
  for (int64_t len = 1; len <= 20; ++len) {
    for (int64_t x : {int64_t{-3}, int64_t{0}, int64_t{2}}) {
      Surface s(16, 1);
      // Move-assigning the random vector replaces the storage the buffer was attached to, so it is
      // attached again.
      s.bytes = RandomBytes(rng, s.bytes.size());
      s.rbuf.Attach(s.bytes, 16, 1, 64);
      Bytes before = s.bytes;
      Color c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
              static_cast<uint8_t>(len % 4 == 0 ? 255 : 1 + rng() % 255)};
      PixFmtCompositeRGBA32 pf = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrcOver);
      // Odd lengths go through BlendSolidHspan with no cover list and even ones through BlendHline
      // at full cover, so both run routes are compared.
      if (len % 2) {
        pf.BlendSolidHspan(x, 0, len, c, {});
      } else {
        pf.BlendHline(x, 0, len, c, 255);
      }
      for (int64_t px = 0; px < 16; ++px) {
        const uint8_t* old = before.data() + 4 * px;
        std::array<uint8_t, 4> want = {old[0], old[1], old[2], old[3]};
        // Only pixels inside both the run and the row change; for example x = −3 with len 5 covers
        // columns 0 and 1.
        if (px >= x && px < x + len) want = BlendOne<Plain>(blender::CompOpSrcOver, old, c, 255);
        std::array<uint8_t, 4> got = {s.bytes[4 * px], s.bytes[4 * px + 1], s.bytes[4 * px + 2], s.bytes[4 * px + 3]};
        ASSERT_EQ(got, want) << "len " << len << " x " << x << " pixel " << px;
      }
    }
  }
}

TEST(PixFmtCompositeTest, HorizontalRunsAreClipped) {
  const Color white{255, 255, 255, 255};
  const uint8_t covers[] = {255, 0, 255, 255, 128};
  // 4 by 2 surface whose second row is cut to 2 pixels.
  Surface s(4, 2, 24);
  // Under CompOpSrc over zero bytes, a full cover writes the colour as it is and cover 128 leaves
  // the colour with alpha 128.
  PixFmtCompositeRGBA32 pf = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrc);
  pf.BlendSolidHspan(-2, 0, 5, white, covers);  // columns 0..2 with covers 255, 255, 128
  pf.BlendSolidHspan(1, 1, 10, white, {});      // only column 1 exists in the short row
  pf.BlendSolidHspan(0, 2, 4, white, {});       // below the surface
  pf.BlendSolidHspan(0, -1, 4, white, {});
  // Rows are 16 bytes apart and only 24 bytes exist, so row 1 holds just columns 0 and 1. Column 3
  // of row 0 and column 0 of row 1 stay zero.
  EXPECT_EQ(s.bytes, (Bytes{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0, 0,  //
                            0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(PixFmtCompositeTest, ShortCoversTakeThePerPixelRoad) {
  const Color c{200, 100, 50, 255};
  const uint8_t covers[] = {255, 255};
  Surface s(4, 1);
  PixFmtCompositeRGBA32 pf = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrc);
  // Solid: columns beyond the covers are skipped.
  pf.BlendSolidHspan(0, 0, 4, c, covers);
  EXPECT_EQ(s.bytes, (Bytes{200, 100, 50, 255, 200, 100, 50, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Colours: columns beyond the covers take the single cover.
  const Color colors[] = {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}, {5, 5, 5, 255}};
  // Clipping skips one colour and one cover. Column 0 gets colour 2 at the remaining cover 255,
  // and columns 1 to 3 get colours 3 to 5 at the single cover 255.
  pf.BlendColorHspan(-1, 0, 5, colors, covers, 255);
  EXPECT_EQ(s.bytes, (Bytes{2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255, 5, 5, 5, 255}));
  // Fewer colours than the run: the run stops with the colours.
  pf.BlendColorHspan(1, 0, 3, std::span<const Color>(colors, 2), {}, 255);
  // Columns 1 and 2 take the two colours, while column 0 keeps its 2s and column 3 its 5s.
  EXPECT_EQ(s.bytes, (Bytes{2, 2, 2, 255, 1, 1, 1, 255, 2, 2, 2, 255, 5, 5, 5, 255}));
}

// The straight format's run road and the premultiplied format's per-pixel
// road give each pixel exactly its blender's result.
TEST(PixFmtCompositeTest, ColorSpansMatchTheBlender) {
  std::mt19937 rng(9);
  // Each value 0 to 23 is cast to CompOp and gets fresh colours, covers and bytes.
  for (int op = 0; op < 24; ++op) {
    std::vector<Color> colors(7);
    for (auto& c : colors) {
      c = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
           static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng())};
    }
    Bytes covers = RandomBytes(rng, 7);
    Surface a(8, 1), b(8, 1);
    // Both surfaces start from the same bytes, and each buffer is attached again after its vector
    // is reassigned.
    a.bytes = b.bytes = RandomBytes(rng, 32);
    a.rbuf.Attach(a.bytes, 8, 1, 32);
    b.rbuf.Attach(b.bytes, 8, 1, 32);
    Bytes before = a.bytes;
    auto plain = NewPixFmtCompositeRGBA32(a.rbuf, static_cast<blender::CompOp>(op));
    auto pre = NewPixFmtCompositeRGBA32Pre(b.rbuf, static_cast<blender::CompOp>(op));
    // The cover list spans all seven pixels, so the single cover 0 is never used.
    plain.BlendColorHspan(1, 0, 7, colors, covers, 0);
    pre.BlendColorHspan(1, 0, 7, colors, covers, 0);
    for (int px = 1; px < 8; ++px) {
      auto wantPlain = BlendOne<Plain>(static_cast<blender::CompOp>(op), before.data() + 4 * px, colors[px - 1],
                                       covers[px - 1]);
      auto wantPre = BlendOne<Pre>(static_cast<blender::CompOp>(op), before.data() + 4 * px, colors[px - 1],
                                   covers[px - 1]);
      for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(a.bytes[4 * px + i], wantPlain[i]) << "op " << op << " pixel " << px;
        ASSERT_EQ(b.bytes[4 * px + i], wantPre[i]) << "op " << op << " pixel " << px;
      }
    }
  }
}

TEST(PixFmtCompositeTest, PixelsReachTheBlenderWithoutShortcuts) {
  Surface s(2, 1);
  s.bytes = {10, 20, 30, 40, 10, 20, 30, 40};
  PixFmtCompositeRGBA32Pre pre = NewPixFmtCompositeRGBA32Pre(s.rbuf, blender::CompOpClear);
  pre.BlendPixel(0, 0, Color{0, 0, 0, 0}, 255);  // nothing of the source: unchanged
  pre.BlendPixel(1, 0, Color{5, 0, 0, 0}, 255);  // colour without alpha still clears
  pre.BlendPixel(2, 0, Color{5, 5, 5, 5}, 255);  // outside
  EXPECT_EQ(s.bytes, (Bytes{10, 20, 30, 40, 0, 0, 0, 0}));
  // On the straight format a zero alpha leaves the pixel even with colour set, while alpha 1
  // clears it. The premultiplied format above cleared for colour alone.
  PixFmtCompositeRGBA32 plain = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpClear);
  plain.BlendPixel(0, 0, Color{9, 9, 9, 0}, 255);
  EXPECT_EQ(s.bytes, (Bytes{10, 20, 30, 40, 0, 0, 0, 0}));
  plain.BlendPixel(0, 0, Color{9, 9, 9, 1}, 255);
  EXPECT_EQ(s.bytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PixFmtCompositeTest, VerticalRuns) {
  const Color c{100, 150, 200, 255};
  Surface s(2, 4);
  // CompOpSrc at full cover writes c as it is, so Pixel reads c back exactly.
  PixFmtCompositeRGBA32 pf = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrc);
  const uint8_t covers[] = {255, 0, 255};
  pf.BlendSolidVspan(0, -1, 10, c, covers);  // rows -1, 0, 1: only row 1 gets cover 255
  // Row 2 lies past the three covers, so the run stops before it.
  EXPECT_EQ(pf.Pixel(0, 0), Color{});
  EXPECT_EQ(pf.Pixel(0, 1), c);
  EXPECT_EQ(pf.Pixel(0, 2), Color{});
  pf.BlendVline(1, 2, 100, c, 255);
  EXPECT_EQ(pf.Pixel(1, 1), Color{});
  EXPECT_EQ(pf.Pixel(1, 2), c);
  EXPECT_EQ(pf.Pixel(1, 3), c);
  pf.BlendVline(2, 0, 4, c, 255);  // x outside: nothing

  const Color colors[] = {{1, 1, 1, 255}, {2, 2, 2, 255}};
  pf.BlendColorVspan(0, 2, 4, colors, {}, 255);  // stops with the colours
  EXPECT_EQ(pf.Pixel(0, 2), colors[0]);
  EXPECT_EQ(pf.Pixel(0, 3), colors[1]);
  pf.CopyColorVspan(1, -1, 3, colors);  // colour 0 falls above the surface
  EXPECT_EQ(pf.Pixel(1, 0), colors[1]);
  // A length of INT64_MAX from row 3 is cut to that one row without overflow, and row 2 keeps its
  // colour.
  pf.CopyVline(0, 3, INT64_MAX, Color{7, 7, 7, 7});
  EXPECT_EQ(pf.Pixel(0, 3), (Color{7, 7, 7, 7}));
  EXPECT_EQ(pf.Pixel(0, 2), colors[0]);
  pf.BlendSolidVspan(1, INT64_MAX - 1, INT64_MAX, c, {});  // far below: nothing, no overflow
}

TEST(PixFmtCompositeTest, CopiesBarsAndWholeSurface) {
  Surface s(3, 3);
  PixFmtCompositeRGBA32 pf = NewPixFmtCompositeRGBA32(s.rbuf, blender::CompOpSrcOver);
  pf.Clear(Color{0, 0, 255, 255});
  EXPECT_EQ(pf.Pixel(2, 2), (Color{0, 0, 255, 255}));
  pf.CopyBar(5, 1, 1, -4, Color{1, 2, 3, 4});  // x 1..2, y 0..1 after cutting
  EXPECT_EQ(pf.Pixel(0, 0), (Color{0, 0, 255, 255}));
  EXPECT_EQ(pf.Pixel(1, 0), (Color{1, 2, 3, 4}));
  EXPECT_EQ(pf.Pixel(2, 1), (Color{1, 2, 3, 4}));
  EXPECT_EQ(pf.Pixel(2, 2), (Color{0, 0, 255, 255}));
  pf.Fill(Color{255, 0, 0, 255});
  EXPECT_EQ(pf.Pixel(1, 1), (Color{255, 0, 0, 255}));
  // The bar's corners coincide at the single pixel (0, 2), and opaque green under source-over
  // replaces the red there.
  pf.BlendBar(0, 2, 0, 2, Color{0, 255, 0, 255}, 255);
  EXPECT_EQ(pf.Pixel(0, 2), (Color{0, 255, 0, 255}));
  // Columns −5 to 1 clip to columns 0 and 1, so column 2 stays red.
  pf.CopyHline(-5, 0, 7, Color{9, 9, 9, 9});
  EXPECT_EQ(pf.Pixel(1, 0), (Color{9, 9, 9, 9}));
  EXPECT_EQ(pf.Pixel(2, 0), (Color{255, 0, 0, 255}));
  const Color colors[] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  // Columns 1 and 2 take colours 0 and 1; colour 2 would fall on column 3, outside the 3-wide
  // surface.
  pf.CopyColorHspan(1, 1, 5, colors);
  EXPECT_EQ(pf.Pixel(1, 1), colors[0]);
  EXPECT_EQ(pf.Pixel(2, 1), colors[1]);
  // Writes and reads outside the surface change nothing and return the zero colour.
  pf.CopyPixel(3, 0, colors[2]);
  EXPECT_EQ(pf.Pixel(3, 0), Color{});
  EXPECT_EQ(pf.GetPixel(-1, 0), Color{});
}

}  // namespace
}  // namespace render::pixfmt
