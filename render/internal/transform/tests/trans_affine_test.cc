/*
 * Checks TransAffine's parallelogram mapping, composition order, inversion and the rounding of
 * Transform. Many checks compare raw bits, because results must match exactly.
 */
#include "render/internal/transform/trans_affine.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace render::transform {
namespace {

// Comparing bit patterns tells -0.0 from 0.0 and treats a NaN as equal to itself.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

void ExpectBitEqual(const TransAffine& a, const TransAffine& b) {
  EXPECT_EQ(Bits(a.SX), Bits(b.SX));
  EXPECT_EQ(Bits(a.SHY), Bits(b.SHY));
  EXPECT_EQ(Bits(a.SHX), Bits(b.SHX));
  EXPECT_EQ(Bits(a.SY), Bits(b.SY));
  EXPECT_EQ(Bits(a.TX), Bits(b.TX));
  EXPECT_EQ(Bits(a.TY), Bits(b.TY));
}

TEST(TransAffineTest, ParlToParlScalesThePanel) {
  TransAffine t = NewTransAffineParlToParl({0, 0, 195, 0, 195, 89}, {0, 0, 390, 0, 390, 178});
  // A 195 by 89 panel mapped onto 390 by 178 must come out as exactly scale 2.
  ExpectBitEqual(t, TransAffine(2, 0, 0, 2, 0, 0));
  t.Invert();
  EXPECT_EQ(t.SX, 0.5);
  EXPECT_EQ(t.SY, 0.5);
  EXPECT_EQ(t.SHX, 0);
  EXPECT_EQ(t.SHY, 0);
  EXPECT_EQ(t.TX, 0);
  EXPECT_EQ(t.TY, 0);
}

TEST(TransAffineTest, ParlToParlMapsTheCorners) {
  std::array<double, 6> src{10, 20, 110, 30, 0, 220};
  std::array<double, 6> dst{-5, 7, 300, 40, 12, 400};
  TransAffine t = NewTransAffineParlToParl(src, dst);
  for (int i = 0; i < 3; ++i) {
    double x = src[2 * i], y = src[2 * i + 1];
    t.Transform(x, y);
    EXPECT_NEAR(x, dst[2 * i], 1e-9);
    EXPECT_NEAR(y, dst[2 * i + 1], 1e-9);
  }
}

TEST(TransAffineTest, IdentityIdentities) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1000, 1000);
  for (int i = 0; i < 100; ++i) {
    TransAffine t(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng));
    TransAffine m = t;
    m.Multiply(TransAffine());
    // Multiplying by the identity only adds products with 1 or 0, so every field must stay
    // bit-identical.
    ExpectBitEqual(m, t);
  }
  TransAffine id;
  id.Invert();
  EXPECT_EQ(id.SX, 1);
  EXPECT_EQ(id.SY, 1);
  // Inverting the identity negates its zero shears, which gives -0.0.
  EXPECT_EQ(Bits(id.SHY), Bits(-0.0));
  EXPECT_EQ(Bits(id.SHX), Bits(-0.0));
  EXPECT_EQ(id.TX, 0);
  EXPECT_EQ(id.TY, 0);
}

TEST(TransAffineTest, MultiplyAppliesTheArgumentLast) {
  TransAffine scale(2, 0, 0, 3, 0, 0);
  TransAffine shift(1, 0, 0, 1, 10, 20);
  TransAffine t = scale;
  t.Multiply(shift);  // scale, then shift
  double x = 1, y = 1;
  t.Transform(x, y);
  // Scale first: (1, 1) becomes (2, 3), then the shift gives (12, 23).
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 23);
  t = shift;
  t.Multiply(scale);  // shift, then scale
  x = 1, y = 1;
  t.Transform(x, y);
  // Shift first: (1, 1) becomes (11, 21), then the scale gives (22, 63).
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 63);
}

TEST(TransAffineTest, InvertUndoesAndComposesToIdentity) {
  TransAffine t(1.5, 0.25, -0.75, 2, 30, -40);
  TransAffine inv = t;
  inv.Invert();
  double x = 3.25, y = -8.5;
  t.Transform(x, y);
  inv.Transform(x, y);
  EXPECT_NEAR(x, 3.25, 1e-12);
  EXPECT_NEAR(y, -8.5, 1e-12);
}

TEST(TransAffineTest, SingularInvertGivesNonFiniteFieldsWithoutFault) {
  // The determinant is 0 * 1 - 1 * 0 = 0, so the reciprocal is infinite.
  TransAffine t(0, 1, 0, 1, 5, 5);
  t.Invert();
  EXPECT_FALSE(std::isfinite(t.SX) && std::isfinite(t.SY) && std::isfinite(t.SHX) &&
               std::isfinite(t.SHY) && std::isfinite(t.TX) && std::isfinite(t.TY));
}

TEST(TransAffineTest, TransformAddsProductsFirst) {
  // (SX*x + SHX*y) + TX, not SX*x + (SHX*y + TX): the grouping shows with
  // values whose sum rounds differently.
  TransAffine t(1, 1, 1, 1, 0.3, 0.3);
  double x = 0.1, y = 0.2;
  t.Transform(x, y);
  // 0.1 + 0.2 gives 0.30000000000000004, and adding 0.3 gives this value. The other grouping, 0.1
  // + 0.5, would give 0.6.
  EXPECT_EQ(x, 0.6000000000000001);
  EXPECT_EQ(y, 0.6000000000000001);
}

}  // namespace
}  // namespace render::transform
