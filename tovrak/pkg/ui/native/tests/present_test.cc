// Frames uploaded to the child window read back exactly with GetImage, on
// each kind of visual, in one band or several.
#include "tovrak/pkg/ui/native/tests/x11_fixture.h"

namespace tovrak::native {
namespace {

// The pixel of a window's Z-pixmap bytes as (r, g, b), decoded through the
// visual's masks.
std::array<uint32_t, 3> decode(const pixfmt::Visual& v, const std::vector<uint8_t>& bytes, int32_t width, int32_t x,
                               int32_t y) {
  // Assumes a whole number of bytes per pixel.
  size_t bpp = v.BitsPerPixel / 8;
  // Rows advance by the visual's padded Stride(width), not width * bpp.
  const uint8_t* p = &bytes[static_cast<size_t>(y * v.Stride(width)) + static_cast<size_t>(x) * bpp];
  uint32_t pixel = 0;
  // Assembles the pixel least significant byte first.
  for (size_t i = 0; i < bpp; i++) pixel |= uint32_t(p[i]) << (8 * i);
  // mask & (0 - mask) isolates the mask's lowest bit, so dividing shifts the field down; for
  // example Red 0xF800 on pixel 0xFFFF gives 0x1F.
  auto field = [&](uint32_t mask) { return (pixel & mask) / (mask & (0u - mask)); };
  return {field(v.Red), field(v.Green), field(v.Bl)};
}

// Band counts follow from the 262116-byte limit the window test pins. At 6240 bytes a row, 262116
// / 6240 rounds down to 42 rows, so 100 rows need 42 + 42 + 16. At 3120 bytes a row, 84 rows fit,
// so two bands.
TEST_F(X11Test, PatternReadsBackOnEveryVisual) {
  struct Case {
    int depth;
    int32_t width, height;
    int bands;
  } cases[] = {
      {24, 195, 89, 1},
      {24, 1560, 100, 3},   // 42 rows of 6240 bytes per band
      {16, 1560, 100, 2},   // 84 rows of 3120 bytes per band
      {16, 195, 89, 1},
      {32, 1560, 100, 3},
      {32, 13, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.width << " x " << c.height);
    xcb_window_t parent = host.Parent(c.depth, static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height));
    auto w = open(parent, c.width, c.height);
    ASSERT_TRUE(w);
    x11Window& x = x11Window::of(*w);
    auto img = patternBytes(c.width, c.height);
    uint32_t before = sequence(x.d->conn);
    ASSERT_FALSE(w->Present(imageOf(img, c.width, c.height)));
    // Two readings differ by the requests in between plus one, so exactly bands requests went out
    // for the frame.
    EXPECT_EQ(sequence(x.d->conn), before + 1 + static_cast<uint32_t>(c.bands)) << "PutImage requests";
    // The host's GetImage only sees the uploads once the window's connection has been handled by
    // the server.
    settle(*w);
    std::vector<uint8_t> got = host.GetImage(host.Child(parent), 0, 0, static_cast<uint16_t>(c.width),
                                             static_cast<uint16_t>(c.height));
    ASSERT_EQ(got.size(), x.frame.size());
    const pixfmt::Visual& v = x.d->visual;
    for (int32_t y = 0; y < c.height; y++) {
      for (int32_t px = 0; px < c.width; px++) {
        const uint8_t* s = &img[static_cast<size_t>(4 * (y * c.width + px))];
        // The expected value is scaled into each mask by pixfmt::Channel and shifted down like
        // decode, so the comparison is in field units and independent of packing.
        std::array<uint32_t, 3> want = {pixfmt::Channel(v.Red, s[0]) / (v.Red & (0u - v.Red)),
                                        pixfmt::Channel(v.Green, s[1]) / (v.Green & (0u - v.Green)),
                                        pixfmt::Channel(v.Bl, s[2]) / (v.Bl & (0u - v.Bl))};
        ASSERT_EQ(decode(v, got, c.width, px, y), want) << "pixel " << px << ", " << y;
      }
    }
    if (c.depth == 32) {
      // Byte 3 of the first pixel reads 0xFF at depth 32 even though the pattern's alpha is 0x80.
      EXPECT_EQ(got[3], 0xFF) << "opaque alpha";
    }
  }
}

// 1560 x 712 at 32 bits per pixel: 16 bands of 42 rows and one of 40.
TEST_F(X11Test, LargestFrameTakesSeventeenRequests) {
  xcb_window_t parent = host.Parent(24, 1560, 712);
  auto w = open(parent, 1560, 712);
  ASSERT_TRUE(w);
  x11Window& x = x11Window::of(*w);
  auto img = patternBytes(1560, 712);
  uint32_t before = sequence(x.d->conn);
  ASSERT_FALSE(w->Present(imageOf(img, 1560, 712)));
  // 712 = 16 * 42 + 40 rows, so 17 PutImage requests plus the one the reading adds.
  EXPECT_EQ(sequence(x.d->conn), before + 18);
  settle(*w);
  // Rows 670 to 711 are the last 42, which must match the frame's final 42 * 6240 bytes.
  EXPECT_EQ(host.GetImage(host.Child(parent), 0, 670, 1560, 42),
            std::vector<uint8_t>(x.frame.end() - 42 * 6240, x.frame.end()));
}

TEST_F(X11Test, DirtyRowsOnlyWhileTheFrameIsValid) {
  xcb_window_t parent = host.Parent(24, 60, 40);
  auto w = open(parent, 60, 40);
  ASSERT_TRUE(w);
  x11Window& x = x11Window::of(*w);
  xcb_window_t child = host.Child(parent);
  auto first = patternBytes(60, 40);
  auto second = patternBytes(60, 40, 100);
  // The rectangle runs from min to max, so it covers rows 10 to 19.
  Rectangle rows10to20{{0, 10}, {60, 20}};

  // With no valid frame every row goes out, whatever the rectangle.
  ASSERT_FALSE(x.present(imageOf(first, 60, 40), rows10to20));
  settle(*w);
  EXPECT_EQ(host.GetImage(child, 0, 0, 60, 40), x.frame);
  std::vector<uint8_t> shown = x.frame;

  // The salt changes every row's bytes, so any row outside 10 to 19 that differs afterwards was
  // uploaded although not dirty.
  ASSERT_FALSE(x.present(imageOf(second, 60, 40), rows10to20));
  settle(*w);
  std::vector<uint8_t> got = host.GetImage(child, 0, 0, 60, 40);
  for (int32_t y = 0; y < 40; y++) {
    bool dirty = y >= 10 && y < 20;
    // Each row is 60 * 4 = 240 bytes.
    std::vector<uint8_t> row(got.begin() + y * 240, got.begin() + (y + 1) * 240);
    std::vector<uint8_t> old(shown.begin() + y * 240, shown.begin() + (y + 1) * 240);
    EXPECT_EQ(row != old, dirty) << "row " << y;
  }

  // A different-size image is scaled: all rows, whatever the rectangle.
  auto half = patternBytes(30, 20);
  ASSERT_FALSE(x.present(imageOf(half, 30, 20), Rectangle{{0, 0}, {30, 1}}));
  settle(*w);
  got = host.GetImage(child, 0, 0, 60, 40);
  EXPECT_EQ(got, x.frame);
  // Byte 1 of the bottom-right pixel is green, which the pattern sets to y, so 19 shows the 30 x
  // 20 source was stretched to 60 x 40.
  EXPECT_EQ(got[static_cast<size_t>(39 * 240 + 59 * 4 + 1)], 19) << "bottom-right reads source (29, 19)";
}

TEST_F(X11Test, ResizeReallocatesAndUploadsEveryRow) {
  xcb_window_t parent = host.Parent(24, 400, 200);
  auto w = open(parent);
  ASSERT_TRUE(w);
  x11Window& x = x11Window::of(*w);
  auto small = patternBytes(195, 89);
  ASSERT_FALSE(w->Present(imageOf(small, 195, 89)));
  // The size change invalidates the frame, so the next Present rebuilds it at the new size and
  // sends every row.
  ASSERT_FALSE(w->Resize({390, 178}));
  auto big = patternBytes(390, 178);
  ASSERT_FALSE(w->Present(imageOf(big, 390, 178)));
  EXPECT_EQ(x.frame.size(), 390u * 4 * 178);
  EXPECT_TRUE(x.frameOK);
  settle(*w);
  EXPECT_EQ(host.GetImage(host.Child(parent), 0, 0, 390, 178), x.frame);
}

TEST_F(X11Test, ConversionErrorKeepsTheFrameState) {
  xcb_window_t parent = host.Parent(24, 100, 100);
  auto w = open(parent, 10, 10);
  ASSERT_TRUE(w);
  x11Window& x = x11Window::of(*w);
  // 4 bits per pixel makes conversion fail with ErrFormat.
  x.d->visual.BitsPerPixel = 4;
  auto img = patternBytes(10, 10);
  EXPECT_TRUE(w->Present(imageOf(img, 10, 10)) == pixfmt::ErrFormat());
  // No frame had been shown, and the failed conversion must not mark one valid.
  EXPECT_FALSE(x.frameOK);
}

}  // namespace
}  // namespace tovrak::native
