/*
 * Checks each RGBA8 blender by calling BlendPix on one four-byte pixel and comparing the bytes
 * afterwards, mostly from tables run through RunCases. A seeded random sweep checks that
 * PlainFixed keeps each colour channel between source and old pixel. Further tests check that the
 * order's index positions decide which byte each channel uses, and that the plain demultiply
 * helpers truncate, clamp and zero out transparent pixels.
 */
#include "render/internal/pixfmt/blender/rgba8_blenders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "render/internal/order/order.h"

namespace render::pixfmt::blender {
namespace {

using Px = std::array<uint8_t, 4>;
using Straight = BlenderRGBA8<color::Linear, order::RGBA>;
using Pre = BlenderRGBA8Pre<color::Linear, order::RGBA>;
using Plain = BlenderRGBA8Plain<color::Linear, order::RGBA>;
using PlainFixed = BlenderRGBA8PlainFixed<color::Linear, order::RGBA>;

// One BlendPix call: source channels in r, g, b, a order, the cover, the pixel before, and the
// bytes expected after.
struct Case {
  Px src;
  uint8_t cover;
  Px dst;
  Px want;
};

template <class B>
void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    Px p = c.dst;
    B().BlendPix(PixelView(p), c.src[0], c.src[1], c.src[2], c.src[3], c.cover);
    // Channels are streamed through int so a failure prints numbers rather than raw characters.
    EXPECT_EQ(p, c.want) << "src " << int(c.src[0]) << "," << int(c.src[1]) << "," << int(c.src[2]) << ","
                         << int(c.src[3]) << " cover " << int(c.cover);
  }
}

TEST(BlenderTest, Premultiplied) {
  // Second case: each channel becomes dst * (255 - 128) / 255 + src, so red is 200 * 127 / 255 ≈
  // 100, plus 64 = 164, and alpha 255 stays 255.
  RunCases<Pre>({
      {{255, 255, 255, 255}, 128, {0, 0, 0, 0}, {128, 128, 128, 128}},
      {{64, 64, 64, 128}, 255, {200, 100, 50, 255}, {164, 114, 89, 255}},
      {{255, 255, 255, 255}, 255, {1, 2, 3, 4}, {255, 255, 255, 255}},
      {{10, 20, 30, 0}, 255, {1, 2, 3, 4}, {11, 22, 33, 4}},  // a = 0 still adds the colour
      {{0, 0, 0, 0}, 255, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{200, 200, 200, 200}, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, 0, 0, 1}, 1, {9, 9, 9, 9}, {9, 9, 9, 9}},  // scaled to nothing
  });
}

TEST(BlenderTest, StraightIntoPremultiplied) {
  // First case: alpha = 255 * 128 / 255 = 128, red moves from 255 toward 0 by 128 to 127, blue
  // from 0 to 128, and alpha becomes 128 + 128 - 128 * 128 / 255 = 192.
  RunCases<Straight>({
      {{0, 0, 255, 255}, 128, {255, 0, 0, 128}, {127, 0, 128, 192}},
      {{0, 0, 255, 255}, 255, {255, 0, 0, 128}, {0, 0, 255, 255}},
      {{9, 9, 9, 0}, 255, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{9, 9, 9, 255}, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
  });
}

TEST(BlenderTest, StraightIntoStraight) {
  // The old pixel keeps weight 128 * 127 / 255 = 64 against the source's 128, so over alpha 192
  // red is 255 * 64 / 192 = 85 and blue 255 * 128 / 192 = 170.
  RunCases<Plain>({
      {{0, 0, 255, 255}, 128, {255, 0, 0, 128}, {85, 0, 170, 192}},
      {{10, 20, 30, 128}, 255, {0, 0, 0, 0}, {9, 19, 29, 128}},  // truncating demultiply
      {{10, 20, 30, 0}, 255, {5, 6, 7, 8}, {5, 6, 7, 8}},
      {{10, 20, 30, 255}, 255, {5, 6, 7, 8}, {10, 20, 30, 255}},
  });
  // The second case shows PlainFixed returning the source channels exactly where Plain lands one
  // below.
  RunCases<PlainFixed>({
      {{0, 0, 255, 255}, 128, {255, 0, 0, 128}, {85, 0, 170, 192}},
      {{10, 20, 30, 128}, 255, {0, 0, 0, 0}, {10, 20, 30, 128}},
      {{10, 20, 30, 255}, 255, {5, 6, 7, 8}, {10, 20, 30, 255}},
      {{10, 20, 30, 1}, 1, {5, 6, 7, 8}, {5, 6, 7, 8}},  // multiply(1, 1) = 0
      {{10, 20, 30, 0}, 255, {5, 6, 7, 8}, {5, 6, 7, 8}},
  });
}

TEST(BlenderTest, PlainFixedStaysInByteRangeAndOpaqueSourceReplaces) {
  // Fixed seed, so any failing draw repeats.
  std::mt19937 rng(3);
  for (int i = 0; i < 200000; ++i) {
    uint32_t v = rng();
    Px p{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    uint32_t w = rng();
    uint8_t r = w, g = w >> 8, b = w >> 16, a = w >> 24;
    uint8_t cover = rng();
    Px before = p;
    PlainFixed().BlendPix(PixelView(p), r, g, b, a, cover);
    // Recomputed here to tell which draws should leave the pixel untouched.
    uint8_t alpha = color::RGBA8Multiply(a, cover);
    if (alpha == 0) {
      ASSERT_EQ(p, before);
      continue;
    }
    // Each colour channel is a weighted mean of source and pixel, so the
    // quotient lies between the two.
    for (int c = 0; c < 3; ++c) {
      uint8_t s = c == 0 ? r : c == 1 ? g : b;
      ASSERT_GE(p[c], std::min(s, before[c]));
      ASSERT_LE(p[c], std::max(s, before[c]));
    }
  }
  Px p{1, 2, 3, 4};
  PlainFixed().BlendPix(PixelView(p), 7, 8, 9, 255, 255);
  EXPECT_EQ(p, (Px{7, 8, 9, 255}));
}

TEST(BlenderTest, GetAndSetPlainUseTheOrderPositions) {
  // Puts alpha at byte 0 and red at byte 3, the reverse of RGBA.
  struct ABGR {
    static constexpr int IdxR() { return 3; }
    static constexpr int IdxG() { return 2; }
    static constexpr int IdxB() { return 1; }
    static constexpr int IdxA() { return 0; }
  };
  Px p{};
  BlenderRGBA8Pre<color::Linear, ABGR>().SetPlain(PixelView(p), 1, 2, 3, 4);
  EXPECT_EQ(p, (Px{4, 3, 2, 1}));
  auto c = BlenderRGBA8Plain<color::Linear, ABGR>().GetPlain(ConstPixelView(p));
  EXPECT_EQ(c, (color::RGBA8<color::Linear>{1, 2, 3, 4}));
  // Blending writes the order's positions too.
  Px q{128, 0, 0, 255};  // a = 128, r = 255
  BlenderRGBA8<color::Linear, ABGR>().BlendPix(PixelView(q), 0, 0, 255, 255, 128);
  // The same blend as the first straight case, {127, 0, 128, 192} in r, g, b, a, laid out in
  // reverse.
  EXPECT_EQ(q, (Px{192, 128, 0, 127}));
}

TEST(BlenderTest, PlainDemultiplyTruncates) {
  // 100 * 255 / 200 = 127.5 is cut to 127; 201 * 255 / 200 ≈ 256 is held at 255.
  EXPECT_EQ(demultiplyRGBA8PlainChannel(100, 200), 127);
  EXPECT_EQ(demultiplyRGBA8PlainChannel(201, 200), 255);
  Px p{100, 50, 201, 200};
  demultiplyRGBA8Plain<order::RGBA>(PixelView(p));
  EXPECT_EQ(p, (Px{127, 63, 255, 200}));
  Px zero{9, 9, 9, 0};
  demultiplyRGBA8Plain<order::RGBA>(PixelView(zero));
  EXPECT_EQ(zero, (Px{0, 0, 0, 0}));
  Px opaque{9, 9, 9, 255};
  demultiplyRGBA8Plain<order::RGBA>(PixelView(opaque));
  EXPECT_EQ(opaque, (Px{9, 9, 9, 255}));
}

}  // namespace
}  // namespace render::pixfmt::blender
