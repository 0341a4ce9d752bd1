/*
 * Tests the pixel conversion with gtest: Channel rounding, Stride padding, the Fast and Opaque
 * rules, and Convert on each visual shape, on SIMD rows with tails, on scaling both ways, on
 * partial row ranges and on its error cases. Destinations start filled with 0xEE, so any byte
 * Convert should leave alone shows.
 */
#include "tovrak/pkg/ui/native/internal/pixfmt/pixfmt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrak::native::pixfmt {
namespace {

// An image whose pixel (x, y) is (x, y, x + y, 0x55): every position reads
// back distinctly, and the alpha never reaches the output.
struct Pattern {
  std::vector<uint8_t> bytes;
  RGBA img;
  Pattern(int32_t w, int32_t h) : bytes(static_cast<size_t>(4 * w * h)) {
    for (int32_t y = 0; y < h; y++) {
      for (int32_t x = 0; x < w; x++) {
        uint8_t* p = &bytes[static_cast<size_t>(4 * (y * w + x))];
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = static_cast<uint8_t>(x + y);
        p[3] = 0x55;
      }
    }
    img = RGBA{bytes, 4 * w, Rectangle{{0, 0}, {w, h}}};
  }
};

// A 1x1 picture of the given colour with alpha 0.
RGBA solid(std::vector<uint8_t>& bytes, uint8_t r, uint8_t g, uint8_t b) {
  bytes = {r, g, b, 0};
  return RGBA{bytes, 4, Rectangle{{0, 0}, {1, 1}}};
}

// Fields in order are Depth, BitsPerPixel, ScanlinePad, MSBFirst, then the red, green and blue
// masks; the two 32-bit visuals differ only in depth, which decides Opaque.
constexpr Visual kRGB24{24, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
constexpr Visual kARGB32{32, 32, 32, false, 0xFF0000, 0xFF00, 0xFF};
constexpr Visual k565{16, 16, 32, false, 0xF800, 0x7E0, 0x1F};

TEST(Channel, ScalesIntoTheMaskRounded) {
  EXPECT_EQ(Channel(0, 200), 0u);
  // low is 0x100 and the top value 0xFF, so 0x12 maps to itself, shifted into the green byte.
  EXPECT_EQ(Channel(0xFF00, 0x12), 0x1200u);
  EXPECT_EQ(Channel(0x1F, 255), 31u);
  // (4*31+127)/255 = 251/255, which rounds down to 0.
  EXPECT_EQ(Channel(0x1F, 4), 0u);
  EXPECT_EQ(Channel(0x1F, 5), 1u);  // (5*31+127)/255 = 1
  // A six-bit field: low 0x20, top value 63, so full intensity is 63 * 0x20.
  EXPECT_EQ(Channel(0x7E0, 255), 0x7E0u);
}

TEST(Visual, StrideFastAndOpaque) {
  // 195 * 32 = 6240 bits is already a multiple of 32, giving 780 bytes.
  EXPECT_EQ(kRGB24.Stride(195), 780);
  EXPECT_EQ(k565.Stride(3), 8);  // 6 bytes padded to 32 bits
  Visual rgb24bpp{24, 24, 32, false, 0xFF0000, 0xFF00, 0xFF};
  EXPECT_EQ(rgb24bpp.Stride(3), 12);
  Visual pad0 = rgb24bpp;
  pad0.ScanlinePad = 0;
  EXPECT_EQ(pad0.Stride(3), 12);
  Visual pad8 = rgb24bpp;
  pad8.ScanlinePad = 8;
  // 72 bits padded to 8 bits is 9 bytes, with no slack.
  EXPECT_EQ(pad8.Stride(3), 9);

  EXPECT_TRUE(kRGB24.Fast());
  EXPECT_TRUE(kARGB32.Fast());
  EXPECT_FALSE(k565.Fast());
  // The masks are right, but 24 bits per pixel keeps it from being Fast.
  EXPECT_FALSE(rgb24bpp.Fast());
  Visual msb = kRGB24;
  msb.MSBFirst = true;
  EXPECT_FALSE(msb.Fast());
  Visual bgr = kRGB24;
  std::swap(bgr.Red, bgr.Bl);
  EXPECT_FALSE(bgr.Fast());

  EXPECT_EQ(kRGB24.Opaque(), 0u);
  EXPECT_EQ(kARGB32.Opaque(), 0xFF000000u);
  // 0x010203 from the masks, plus the depth-32 opacity bits.
  EXPECT_EQ(kARGB32.Pixel(1, 2, 3), 0xFF010203u);
}

// One pixel's bytes on each kind of visual.
TEST(Convert, OnePixelPerVisual) {
  Visual msb565 = k565;
  msb565.MSBFirst = true;
  Visual rgb24bpp{24, 24, 32, false, 0xFF0000, 0xFF00, 0xFF};
  Visual rgb24bppMSB{24, 24, 32, true, 0xFF0000, 0xFF00, 0xFF};
  // Blue sits in the high mask, so 1, 2, 3 pack as 0x030201 and go out as 1, 2, 3, 0; the masks
  // differ, so it is not Fast.
  Visual bgr32{24, 32, 32, false, 0xFF, 0xFF00, 0xFF0000};
  Visual rgb32MSB{24, 32, 32, true, 0xFF0000, 0xFF00, 0xFF};
  // 255, 0, 255 sets 0xE0 and 0x03, giving the single byte 0xE3.
  Visual gray8{8, 8, 32, false, 0xE0, 0x1C, 0x03};  // 3-3-2
  struct Case {
    const char* name;
    Visual v;
    uint8_t r, g, b;
    std::vector<uint8_t> want;
  } cases[] = {
      {"565 white", k565, 255, 255, 255, {0xFF, 0xFF}},
      {"565 red", k565, 255, 0, 0, {0x00, 0xF8}},
      {"565 red MSB first", msb565, 255, 0, 0, {0xF8, 0x00}},
      {"565 green", k565, 0, 255, 0, {0xE0, 0x07}},
      {"depth 24 fast", kRGB24, 1, 2, 3, {3, 2, 1, 0}},
      {"depth 32 fast", kARGB32, 1, 2, 3, {3, 2, 1, 0xFF}},
      {"24 bpp", rgb24bpp, 1, 2, 3, {3, 2, 1}},
      {"24 bpp MSB first", rgb24bppMSB, 1, 2, 3, {1, 2, 3}},
      {"32 bpp BGR masks", bgr32, 1, 2, 3, {1, 2, 3, 0}},
      {"32 bpp MSB first", rgb32MSB, 1, 2, 3, {0, 1, 2, 3}},
      {"8 bpp 332", gray8, 255, 0, 255, {0xE3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> src;
    // Stride(1) includes the row pad, e.g. 4 bytes for a 2-byte 565 pixel.
    std::vector<uint8_t> dst(static_cast<size_t>(c.v.Stride(1)), 0xEE);
    ASSERT_FALSE(c.v.Convert(dst, solid(src, c.r, c.g, c.b), 1, 1, 0, 1));
    std::vector<uint8_t> got(dst.begin(), dst.begin() + static_cast<long>(c.want.size()));
    EXPECT_EQ(got, c.want);
    // Row padding is left as it was.
    for (size_t i = c.want.size(); i < dst.size(); i++) EXPECT_EQ(dst[i], 0xEE) << "byte " << i;
  }
}

TEST(Convert, TwentyFourBitRowsKeepTheirPadding) {
  Visual v{24, 24, 32, false, 0xFF0000, 0xFF00, 0xFF};
  Pattern p(3, 2);
  // Two rows of 12 bytes: 9 pixel bytes and 3 pad bytes each.
  std::vector<uint8_t> dst(24, 0xEE);
  ASSERT_FALSE(v.Convert(dst, p.img, 3, 2, 0, 2));
  // Each pixel reads B, G, R = x + y, y, x; pixel (2, 0) gives 2, 0, 2.
  std::vector<uint8_t> want = {0, 0, 0, 1, 0, 1, 2, 0, 2, 0xEE, 0xEE, 0xEE,
                               1, 1, 0, 2, 1, 1, 3, 1, 2, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(dst, want);
}

// Rows of the source's width on the fast visuals: groups of four pixels and
// a tail, every pixel as the one-pixel conversion writes it.
TEST(Convert, FastRowsOfEveryLength) {
  // Widths 1, 3 and 5 exercise the scalar tail, 4 and 8 whole groups of four, and 11 and 195 both.
  for (const Visual& v : {kRGB24, kARGB32}) {
    for (int32_t w : {1, 3, 4, 5, 8, 11, 195}) {
      SCOPED_TRACE(::testing::Message() << "depth " << int(v.Depth) << " width " << w);
      Pattern p(w, 2);
      std::vector<uint8_t> dst(static_cast<size_t>(v.Stride(w) * 2), 0xEE);
      ASSERT_FALSE(v.Convert(dst, p.img, w, 2, 0, 2));
      for (int32_t y = 0; y < 2; y++) {
        for (int32_t x = 0; x < w; x++) {
          const uint32_t want = v.Pixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y));
          const uint8_t* px = &dst[static_cast<size_t>(y * v.Stride(w) + 4 * x)];
          // Reading the four bytes as a little-endian word compares the SIMD output against Pixel,
          // alpha byte included.
          const uint32_t got = px[0] | px[1] << 8 | px[2] << 16 | uint32_t{px[3]} << 24;
          ASSERT_EQ(got, want) << x << "," << y;
        }
      }
    }
  }
}

// 195 x 89 into 390 x 178: every source pixel twice in both directions.
TEST(Convert, NearestNeighbourDoubling) {
  Pattern p(195, 89);
  std::vector<uint8_t> dst(static_cast<size_t>(kRGB24.Stride(390) * 178));
  // The widths differ, so this runs the per-byte Fast path through sampleMap rather than the SIMD
  // one.
  ASSERT_FALSE(kRGB24.Convert(dst, p.img, 390, 178, 0, 178));
  for (int32_t y = 0; y < 178; y++) {
    for (int32_t x = 0; x < 390; x++) {
      // 1560 is Stride(390): 390 * 4 bytes.
      const uint8_t* px = &dst[static_cast<size_t>(y * 1560 + 4 * x)];
      ASSERT_EQ(px[2], x / 2) << x << "," << y;
      ASSERT_EQ(px[1], y / 2) << x << "," << y;
    }
  }
}

TEST(Convert, ShrinksAndConvertsOnlyTheAskedRows) {
  Pattern p(8, 8);
  std::vector<uint8_t> dst(static_cast<size_t>(kRGB24.Stride(3) * 3), 0xEE);
  ASSERT_FALSE(kRGB24.Convert(dst, p.img, 3, 3, 1, 2));
  // Rows 0 and 2, bytes 0-11 and 24-35, stay untouched.
  for (size_t i = 0; i < 12; i++) EXPECT_EQ(dst[i], 0xEE);
  for (size_t i = 24; i < 36; i++) EXPECT_EQ(dst[i], 0xEE);
  // Row 1 reads source row 8/3 = 2; columns 0, 2, 5.
  std::vector<uint8_t> row(dst.begin() + 12, dst.begin() + 24);
  // Pixels (0,2), (2,2) and (5,2) as B, G, R, plus a fourth byte of 0, since kRGB24 sets no
  // opacity bits.
  EXPECT_EQ(row, (std::vector<uint8_t>{2, 2, 0, 0, 4, 2, 2, 0, 7, 2, 5, 0}));
}

TEST(Convert, Errors) {
  Pattern p(4, 4);
  Visual v = kRGB24;
  // Unsupported bit depths fail before any size check.
  for (uint8_t bpp : {1, 4, 12}) {
    v.BitsPerPixel = bpp;
    std::vector<uint8_t> dst(64);
    base::Error err = v.Convert(dst, p.img, 4, 4, 0, 4);
    EXPECT_TRUE(err == ErrFormat()) << int(bpp);
    EXPECT_EQ(err.Message(), "pixfmt: unsupported pixel format");
  }
  struct Case {
    const char* name;
    size_t size;
    int32_t first, end;
  } cases[] = {
      {"one byte short", 63, 0, 4},
      {"negative first row", 64, -1, 4},
      {"end beyond height", 64, 0, 5},
      {"end before first", 64, 3, 2},
  };
  for (const Case& c : cases) {
    // A 4x4 picture needs 64 bytes at stride 16; each case must fail and leave dst unchanged.
    std::vector<uint8_t> dst(c.size, 0xEE);
    base::Error err = kRGB24.Convert(dst, p.img, 4, 4, c.first, c.end);
    EXPECT_EQ(err.Message(), "pixfmt: destination too small") << c.name;
    EXPECT_EQ(dst, std::vector<uint8_t>(c.size, 0xEE)) << c.name << ": nothing written";
  }
  std::vector<uint8_t> dst(64, 0xEE);
  // first == end asks for no rows: it succeeds and writes nothing.
  EXPECT_FALSE(kRGB24.Convert(dst, p.img, 4, 4, 2, 2));
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xEE));
}

}  // namespace
}  // namespace tovrak::native::pixfmt
