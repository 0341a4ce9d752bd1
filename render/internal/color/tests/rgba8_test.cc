/*
 * Checks the channel arithmetic against plain integer formulas for every byte input, then pins
 * worked values and the colour operations of RGBA8, including their handling of zero and full
 * alpha.
 */
#include "render/internal/color/rgba8.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace render::color {
namespace {

TEST(RGBA8ArithmeticTest, MultiplyIsRoundedDivisionBy255ForAllBytes) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t want = (2 * a * b + 255) / 510;  // a*b/255, halves up
      ASSERT_EQ(RGBA8Multiply(a, b), want) << a << "*" << b;
      ASSERT_EQ(RGBA8MultCover(a, b), want);
    }
    ASSERT_EQ(RGBA8Multiply(a, 255), a);
    ASSERT_EQ(RGBA8Multiply(a, 0), 0);
  }
  EXPECT_EQ(RGBA8Multiply(128, 128), 64);
  EXPECT_EQ(RGBA8Multiply(200, 100), 78);
}

TEST(RGBA8ArithmeticTest, LerpEqualsTheUnsignedFormForAllBytes) {
  for (uint32_t p = 0; p < 256; ++p) {
    for (uint32_t q = 0; q < 256; ++q) {
      for (uint32_t a = 0; a < 256; ++a) {
        // Moving up adds the rounded share of the gap and moving down subtracts it, so both
        // directions round the distance the same way.
        uint32_t unsigned_form = q >= p ? p + RGBA8Multiply(q - p, a) : p - RGBA8Multiply(p - q, a);
        ASSERT_EQ(RGBA8Lerp(p, q, a), unsigned_form) << p << " " << q << " " << a;
      }
      ASSERT_EQ(RGBA8Lerp(p, q, 0), p);
      ASSERT_EQ(RGBA8Lerp(p, q, 255), q);
    }
  }
  // Halfway from either end moves 128 steps: 0 becomes 128 and 255 becomes 127.
  EXPECT_EQ(RGBA8Lerp(0, 255, 128), 128);
  EXPECT_EQ(RGBA8Lerp(255, 0, 128), 127);
}

TEST(RGBA8ArithmeticTest, PrelerpOfAlphaEqualsTheVectorForm) {
  for (uint32_t d = 0; d < 256; ++d) {
    for (uint32_t a = 0; a < 256; ++a) {
      // With q equal to a, Prelerp is the source-over alpha: d plus the rest of the way to 255,
      // scaled by a.
      ASSERT_EQ(RGBA8Prelerp(d, a, a), d + RGBA8Multiply(255 - d, a)) << d << " " << a;
    }
  }
  EXPECT_EQ(RGBA8Prelerp(200, 100, 50), static_cast<uint8_t>(200 + 100 - RGBA8Multiply(200, 50)));
  EXPECT_EQ(RGBA8Prelerp(255, 255, 0), 254);  // low 8 bits of 510
}

TEST(RGBA8Test, TestsAndConversions) {
  using C = RGBA8<Linear>;
  EXPECT_TRUE((C{1, 2, 3, 0}).IsTransparent());
  EXPECT_TRUE((C{1, 2, 3, 255}).IsOpaque());
  EXPECT_FALSE((C{1, 2, 3, 254}).IsOpaque());
  EXPECT_DOUBLE_EQ((C{0, 0, 0, 51}).GetOpacity(), 0.2);
  C c{200, 100, 50, 128};
  // 200, 100 and 50 times 128/255 give 100.4, 50.2 and 25.1, rounded to 100, 50 and 25.
  EXPECT_EQ(C(c).Premultiply(), (C{100, 50, 25, 128}));
  EXPECT_EQ(C(c).Transparent(), (C{200, 100, 50, 0}));
  EXPECT_EQ(C(c).Clear(), (C{0, 0, 0, 0}));
  // 100*255/200 is 127.5, truncated to 127; 250*255/200 is 318.75, capped at 255.
  EXPECT_EQ((C{100, 0, 0, 200}).Demultiply(), (C{127, 0, 0, 200}));
  EXPECT_EQ((C{250, 0, 0, 200}).Demultiply(), (C{255, 0, 0, 200}));
  EXPECT_EQ((C{9, 9, 9, 0}).Premultiply(), (C{0, 0, 0, 0}));
  EXPECT_EQ((C{9, 9, 9, 0}).Demultiply(), (C{0, 0, 0, 0}));
  EXPECT_EQ(OrderRGBA.IdxA(), 3);
}

}  // namespace
}  // namespace render::color
