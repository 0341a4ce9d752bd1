/*
 * Checks RendererBase's clipping against a pixel format that records every call it receives, with
 * the position, the length and the data pointers and sizes of the colour and cover lists.
 * Comparing those pointers with a vector's data plus an offset shows how far each list was
 * advanced past a clipped-off start. The tests cover ClipBox normalisation and clamping, spans cut
 * or rejected, lines given in either order, the empty box and single pixels.
 */
#include "render/internal/renderer/renderer_base.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace render::renderer {
namespace {

using Color = PixelFormat::Color;

// Records what reaches the pixel format.
class RecordingFormat final : public PixelFormat {
 public:
  // colors and covers hold the data pointers received, null when a list was absent.
  struct Call {
    std::string op;
    int64_t x, y, len;
    const Color* colors;
    const uint8_t* covers;
    size_t colorCount, coverCount;
  };

  RecordingFormat(int64_t w, int64_t h) : w_(w), h_(h) {}

  void BlendBar(int64_t, int64_t, int64_t, int64_t, Color, uint8_t) override { Add("BlendBar", 0, 0, 0); }
  void BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t) override {
    Add("BlendColorHspan", x, y, len, colors, covers);
  }
  void BlendColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t) override {
    Add("BlendColorVspan", x, y, len, colors, covers);
  }
  void BlendHline(int64_t x, int64_t y, int64_t len, Color, uint8_t) override { Add("BlendHline", x, y, len); }
  void BlendPixel(int64_t x, int64_t y, Color, uint8_t) override { Add("BlendPixel", x, y, 1); }
  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color, std::span<const uint8_t> covers) override {
    // Solid spans carry no colour list, so only the covers are recorded.
    Add("BlendSolidHspan", x, y, len, {}, covers);
  }
  void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color, std::span<const uint8_t> covers) override {
    Add("BlendSolidVspan", x, y, len, {}, covers);
  }
  void BlendVline(int64_t x, int64_t y, int64_t len, Color, uint8_t) override { Add("BlendVline", x, y, len); }
  void Clear(Color) override { Add("Clear", 0, 0, 0); }
  void CopyBar(int64_t, int64_t, int64_t, int64_t, Color) override { Add("CopyBar", 0, 0, 0); }
  void CopyColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) override {
    Add("CopyColorHspan", x, y, len, colors);
  }
  void CopyColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) override {
    Add("CopyColorVspan", x, y, len, colors);
  }
  void CopyHline(int64_t x, int64_t y, int64_t len, Color) override { Add("CopyHline", x, y, len); }
  void CopyPixel(int64_t x, int64_t y, Color) override { Add("CopyPixel", x, y, 1); }
  void CopyVline(int64_t x, int64_t y, int64_t len, Color) override { Add("CopyVline", x, y, len); }
  void Fill(Color) override { Add("Fill", 0, 0, 0); }
  int64_t Height() const override { return h_; }
  int PixWidth() const override { return 4; }
  // A fixed colour, so a read that reaches the format can be told apart from the renderer's
  // Color{} outside the box.
  Color Pixel(int64_t x, int64_t y) const override { return {1, 2, 3, 4}; }
  int64_t Width() const override { return w_; }

  std::vector<Call> calls;

 private:
  // A list left out records a null pointer and a count of 0.
  void Add(const char* op, int64_t x, int64_t y, int64_t len, std::span<const Color> colors = {},
           std::span<const uint8_t> covers = {}) {
    calls.push_back({op, x, y, len, colors.data(), covers.data(), colors.size(), covers.size()});
  }
  int64_t w_, h_;
};

TEST(RendererBaseTest, ClipBoxCases) {
  RecordingFormat pf(195, 89);
  RendererBase rb = NewRendererBaseWithPixfmt(pf);
  // The constructor's box is the whole 195 by 89 format, with last indices 194 and 88.
  EXPECT_EQ(rb.ClipBox(), (RectI{0, 0, 194, 88}));
  struct Case {
    int64_t x1, y1, x2, y2;
    bool ok;
    RectI want;
  } cases[] = {
      {0, 0, 195, 89, true, {0, 0, 194, 88}},
      {10, 20, 5, 2, true, {5, 2, 10, 20}},
      {5, 5, 5, 9, false, {1, 1, 0, 0}},      // one pixel wide
      {5, 5, 9, 5, false, {1, 1, 0, 0}},      // one pixel high
      {-50, -50, 1, 1, true, {0, 0, 1, 1}},
      {300, 0, 400, 10, false, {1, 1, 0, 0}},  // wholly outside
      {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, true, {0, 0, 194, 88}},
  };
  // Each case stands alone, since ClipBox never reads the old box: reversed corners are swapped;
  // one column or row fails the strict x1 < x2 and y1 < y2; (-50, -50, 1, 1) clamps to two by two;
  // (300, 0, 400, 10) clamps x2 to 194, below x1; the int64 extremes clamp to the whole format.
  for (const Case& c : cases) {
    EXPECT_EQ(rb.ClipBox(c.x1, c.y1, c.x2, c.y2), c.ok) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(rb.ClipBox(), c.want);
  }
  // Width and Height come from the format and ignore the clip box.
  EXPECT_EQ(rb.Width(), 195);
  EXPECT_EQ(rb.Height(), 89);
}

// The constructor stores (0, 0, 0, 88) unchecked, but any ClipBox call clamps x2 to 0, so x1 < x2
// cannot hold and every box is refused.
TEST(RendererBaseTest, OnePixelWideFormatRefusesEveryBox) {
  RecordingFormat pf(1, 89);
  RendererBase rb(pf);
  EXPECT_EQ(rb.ClipBox(), (RectI{0, 0, 0, 88}));
  EXPECT_FALSE(rb.ClipBox(0, 0, 0, 88));
  EXPECT_FALSE(rb.ClipBox(0, 0, 10, 10));
  EXPECT_EQ(rb.ClipBox(), (RectI{1, 1, 0, 0}));
}

TEST(RendererBaseTest, ColorSpanIsCutToTheBoxWithItsLists) {
  RecordingFormat pf(20, 10);
  RendererBase rb(pf);
  std::vector<Color> colors(10);
  std::vector<uint8_t> covers(10);
  // Starting at -3 cuts 3 cells: the span becomes x 0, length 7, and both lists start 3 entries
  // in.
  rb.BlendColorHspan(-3, 0, 10, colors, covers, 255);
  ASSERT_EQ(pf.calls.size(), 1u);
  EXPECT_EQ(pf.calls[0].x, 0);
  EXPECT_EQ(pf.calls[0].len, 7);
  EXPECT_EQ(pf.calls[0].colors, colors.data() + 3);
  EXPECT_EQ(pf.calls[0].covers, covers.data() + 3);

  // With the box narrowed to x 0 to 4, the same span keeps 5 cells.
  ASSERT_TRUE(rb.ClipBox(0, 0, 4, 9));
  pf.calls.clear();
  rb.BlendColorHspan(-3, 0, 10, colors, covers, 255);
  ASSERT_EQ(pf.calls.size(), 1u);
  EXPECT_EQ(pf.calls[0].len, 5);

  // Absent covers stay absent; the vertical form cuts along y.
  pf.calls.clear();
  // From y -4 with length 6, 4 cells are cut, leaving y 0 and 1; the empty cover list is passed on
  // as null rather than advanced.
  rb.BlendColorVspan(2, -4, 6, colors, {}, 128);
  ASSERT_EQ(pf.calls.size(), 1u);
  EXPECT_EQ(pf.calls[0].y, 0);
  EXPECT_EQ(pf.calls[0].len, 2);
  EXPECT_EQ(pf.calls[0].colors, colors.data() + 4);
  EXPECT_EQ(pf.calls[0].covers, nullptr);
}

TEST(RendererBaseTest, SpansOutsideOrCutAwayDrawNothing) {
  RecordingFormat pf(20, 10);
  RendererBase rb(pf);
  std::vector<Color> colors(10);
  std::vector<uint8_t> covers(10);
  rb.BlendColorHspan(-10, 0, 10, colors, covers, 255);  // ends left of the box
  rb.BlendColorHspan(20, 0, 10, colors, covers, 255);   // starts right of it
  rb.BlendColorHspan(0, 10, 10, colors, covers, 255);   // row below
  // Row -1 and column 25 lie outside the 20 by 10 box.
  rb.BlendSolidHspan(0, -1, 10, {}, covers);
  rb.CopyColorVspan(25, 0, 3, colors);
  // Lists shorter than the clipped-off start: nothing to draw (and no read
  // outside them).
  rb.BlendColorHspan(-5, 0, 100, std::span<const Color>(colors).first(5), covers, 255);
  // Cutting 12 cells needs more than the 10 covers; for the five-colour list above, cutting 5
  // leaves none.
  rb.BlendSolidHspan(-12, 0, 100, {}, covers);
  // The skip 0 - INT64_MIN = 2^63 exceeds the length INT64_MAX, so in 128-bit arithmetic nothing
  // remains.
  rb.BlendColorHspan(INT64_MIN, 0, INT64_MAX, colors, covers, 255);
  EXPECT_TRUE(pf.calls.empty());
  // From x 5 the run is cut at the box's last column 19: 19 - 5 + 1 = 15.
  rb.BlendSolidHspan(5, 3, INT64_MAX, {}, covers);  // a huge length is cut at the box
  ASSERT_EQ(pf.calls.size(), 1u);
  EXPECT_EQ(pf.calls[0].len, 15);
}

TEST(RendererBaseTest, LinesAreOrderedAndClamped) {
  RecordingFormat pf(6, 6);
  RendererBase rb(pf);
  // On the 6 by 6 format: 8..2 orders to 2..5 (length 4), -3..1 clamps to 0..1, 9..-9 clamps to
  // 0..5 and 4..4 is one cell; the last two calls lie wholly outside.
  rb.BlendHline(8, 1, 2, {}, 255);
  rb.CopyHline(-3, 2, 1, {});
  rb.BlendVline(0, 9, -9, {}, 255);
  rb.CopyVline(5, 4, 4, {});
  rb.BlendHline(6, 1, 9, {}, 255);  // right of the box
  rb.CopyVline(-1, 0, 5, {});       // left of the box
  ASSERT_EQ(pf.calls.size(), 4u);
  EXPECT_EQ(pf.calls[0].op, "BlendHline");
  EXPECT_EQ(pf.calls[0].x, 2);
  EXPECT_EQ(pf.calls[0].len, 4);
  EXPECT_EQ(pf.calls[1].x, 0);
  EXPECT_EQ(pf.calls[1].len, 2);
  EXPECT_EQ(pf.calls[2].op, "BlendVline");
  EXPECT_EQ(pf.calls[2].y, 0);
  EXPECT_EQ(pf.calls[2].len, 6);
  EXPECT_EQ(pf.calls[3].y, 4);
  EXPECT_EQ(pf.calls[3].len, 1);
}

TEST(RendererBaseTest, EmptyBoxDrawsNothing) {
  RecordingFormat pf(50, 50);
  RendererBase rb(pf);
  // Before the box is emptied, the read reaches the format's fixed colour.
  EXPECT_EQ(rb.Pixel(3, 3), (Color{1, 2, 3, 4}));
  // The failed call leaves (1, 1, 0, 0), where X1 > X2 and Y1 > Y2, so each call below fails its
  // row or column check and nothing reaches the format.
  EXPECT_FALSE(rb.ClipBox(5, 5, 5, 5));
  std::vector<Color> colors(4);
  std::vector<uint8_t> covers(4);
  rb.CopyPixel(1, 1, {});
  rb.BlendPixel(0, 0, {}, 255);
  rb.CopyHline(0, 1, 10, {});
  rb.BlendHline(0, 1, 10, {}, 255);
  rb.CopyVline(1, 0, 10, {});
  rb.BlendVline(1, 0, 10, {}, 255);
  rb.BlendSolidHspan(0, 1, 4, {}, covers);
  rb.BlendSolidVspan(1, 0, 4, {}, covers);
  rb.CopyColorHspan(0, 1, 4, colors);
  rb.CopyColorVspan(1, 0, 4, colors);
  rb.BlendColorHspan(0, 1, 4, colors, covers, 255);
  rb.BlendColorVspan(1, 0, 4, colors, {}, 255);
  EXPECT_TRUE(pf.calls.empty());
  EXPECT_EQ(rb.Pixel(1, 1), (Color{0, 0, 0, 0}));
}

TEST(RendererBaseTest, PixelsInsideTheBoxPass) {
  RecordingFormat pf(10, 10);
  RendererBase rb(pf);
  // The box is inclusive: (2, 2) and (5, 5) pass, while (1, 2) and (5, 6) do not.
  ASSERT_TRUE(rb.ClipBox(2, 2, 5, 5));
  rb.CopyPixel(2, 2, {});
  rb.BlendPixel(5, 5, {}, 10);
  rb.CopyPixel(1, 2, {});
  rb.BlendPixel(5, 6, {}, 10);
  ASSERT_EQ(pf.calls.size(), 2u);
  EXPECT_EQ(pf.calls[0].op, "CopyPixel");
  EXPECT_EQ(pf.calls[1].op, "BlendPixel");
  EXPECT_EQ(rb.Pixel(1, 1), (Color{}));
  EXPECT_EQ(rb.Pixel(3, 3), (Color{1, 2, 3, 4}));
}

}  // namespace
}  // namespace render::renderer
