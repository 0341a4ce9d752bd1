// The root interface: a context's surface and state, the root canvas's
// forwarding, images and their conversion, and the editor's scaling call.
#include "render/context.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(ContextTest, NewContextState) {
  Context ctx = NewContext(195, 89);
  EXPECT_EQ(ctx.Width(), 195);
  EXPECT_EQ(ctx.Height(), 89);
  EXPECT_EQ(ctx.LineWidth(), 1);
  Image& img = ctx.GetImage();
  ASSERT_EQ(img.Data.size(), 69420u);
  for (uint8_t b : img.Data) ASSERT_EQ(b, 0);
  ASSERT_NE(img.RenBuf(), nullptr);
  EXPECT_EQ(img.RenBuf()->Stride(), 780);
  EXPECT_EQ(img.Width(), 195);
  EXPECT_EQ(img.Height(), 89);

  Canvas2D& c = ctx.GetCanvas2D();
  EXPECT_EQ(c.AttachedBuffer().data(), img.Data.data());
  EXPECT_EQ(c.AttachedBuffer().size(), 69420u);
  EXPECT_EQ(c.AttachedWidth(), 195);
  EXPECT_EQ(c.AttachedHeight(), 89);
  EXPECT_EQ(c.AttachedStride(), 780);
  const canvas2d::Canvas2D& f = c.Impl();
  EXPECT_EQ(f.GetFillColor(), canvas2d::Black);  // the context's colour, not the facade's white
  EXPECT_EQ(f.GetLineColor(), canvas2d::Black);
  EXPECT_EQ(f.GetLineWidth(), 1);
  EXPECT_EQ(f.GetImageFilter(), canvas2d::Bilinear);
  EXPECT_EQ(f.GetImageResample(), NoResample);
  EXPECT_EQ(f.GetBlendMode(), BlendAlpha);
  EXPECT_EQ(f.GetImageBlendMode(), BlendDst);
  EXPECT_EQ(f.GetImageBlendColor(), (canvas2d::Color{0, 0, 0, 255}));
  EXPECT_EQ(f.GetRenderingBuffer().Row(88).data(), img.Data.data() + 88 * 780);

  // Moving the context keeps everything attached to the same bytes.
  const uint8_t* bytes = img.Data.data();
  Context moved = std::move(ctx);
  EXPECT_EQ(moved.GetImage().Data.data(), bytes);
  EXPECT_EQ(moved.GetCanvas2D().Impl().GetRenderingBuffer().Row(0).data(), bytes);
}

TEST(ContextTest, Sizes) {
  Context empty = NewContext(0, 0);
  EXPECT_TRUE(empty.GetImage().Data.empty());
  Context line = NewContext(7, 0);
  EXPECT_TRUE(line.GetImage().Data.empty());
  EXPECT_THROW(NewContext(-1, 5), std::invalid_argument);
  EXPECT_THROW(NewContext(5, -1), std::invalid_argument);
  EXPECT_THROW(NewContext(INT64_MAX / 2, 3), std::invalid_argument);
  // Drawing into an empty context does nothing and succeeds.
  Context src = NewContext(3, 3);
  EXPECT_FALSE(empty.GetCanvas2D().TransformImageSimple(&src.GetImage(), 0, 0, 4, 4));
}

TEST(ContextTest, ColoursAndFilter) {
  Context ctx = NewContext(4, 4);
  ctx.SetColor(Color{10, 20, 30, 40});
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetFillColor(), (canvas2d::Color{10, 20, 30, 40}));
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetLineColor(), (canvas2d::Color{10, 20, 30, 40}));
  ctx.GetCanvas2D().FillColor(Black);
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetFillColor(), canvas2d::Black);
  ctx.GetCanvas2D().LineWidth(2.5);
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetLineWidth(), 2.5);
  ctx.SetImageFilter(0);
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetImageFilter(), 0);
  ctx.GetCanvas2D().ImageFilter(17);  // passed on unchanged
  EXPECT_EQ(ctx.GetCanvas2D().Impl().GetImageFilter(), 17);
}

TEST(ContextTest, Images) {
  std::vector<uint8_t> bytes(2 * 3 * 4);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  Image img = NewImage(bytes, 3, 2, -12);  // bottom-up
  EXPECT_EQ(img.RenBuf()->StartOffset(), 12);
  canvas2d::Image internal = img.ToInternalImage();
  EXPECT_EQ(internal.Data.data(), bytes.data());
  EXPECT_EQ(internal.RenBuf()->Stride(), -12);
  EXPECT_EQ(internal.GetPixel(0, 0), 12u + (13u << 8) + (14u << 16) + (15u << 24));  // the last row in memory

  // An image without a rendering buffer gets one over its bytes.
  Image bare;
  bare.Data = bytes;
  canvas2d::Image fromBare = bare.ToInternalImage();
  ASSERT_NE(bare.RenBuf(), nullptr);
  EXPECT_EQ(fromBare.Width(), 0);  // a bare image has no size
  EXPECT_EQ(fromBare.GetPixel(0, 0), 0u);
}

// The editor's road: a context of the window's size, filter 0, the panel
// drawn over the whole surface.
TEST(ContextTest, EditorScaling) {
  Context panel = NewContext(195, 89);
  std::span<uint8_t> px = panel.GetImage().Data;
  for (int64_t y = 0; y < 89; ++y) {
    for (int64_t x = 0; x < 195; ++x) {
      uint8_t* p = px.data() + 4 * (y * 195 + x);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  }
  for (auto [w, h] : {std::pair<int64_t, int64_t>{390, 178}, {98, 45}, {195, 89}}) {
    Context window = NewContext(w, h);
    window.SetImageFilter(0);
    ASSERT_FALSE(window.GetCanvas2D().TransformImageSimple(&panel.GetImage(), 0, 0, static_cast<double>(w),
                                                           static_cast<double>(h)));
    const uint8_t* out = window.GetImage().Data.data();
    for (int64_t y = 0; y < h; ++y) {
      for (int64_t x = 0; x < w; ++x) {
        const uint8_t* p = out + 4 * (y * w + x);
        ASSERT_EQ(p[0], w == 390 ? x / 2 : w == 98 ? 2 * x : x);
        ASSERT_EQ(p[1], h == 178 ? y / 2 : h == 45 ? 2 * y : y);
        ASSERT_EQ(p[3], 255);
      }
    }
  }
  Context window = NewContext(10, 10);
  EXPECT_EQ(window.GetCanvas2D().TransformImageSimple(nullptr, 0, 0, 10, 10).Message(), "image is nil");
}

}  // namespace
}  // namespace render
