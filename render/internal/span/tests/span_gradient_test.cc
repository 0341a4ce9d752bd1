#include "render/internal/span/span_gradient.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace render::span {
namespace {

using Colors = std::vector<GradientColor>;

// Entry i carries i in R, so a colour names its table index.
std::array<GradientColor, 256> IndexTable() {
  std::array<GradientColor, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = {static_cast<uint8_t>(i), 0, 0, 255};
  return t;
}

template <class G>
std::vector<int> Indexes(G& gen, int64_t x, int64_t y, int64_t n) {
  Colors c(static_cast<size_t>(n));
  gen.Generate(c, x, y, n);
  std::vector<int> v;
  for (const auto& col : c) v.push_back(col.R);
  return v;
}

TEST(SpanGradientTest, LinearAlongX) {
  auto table = IndexTable();
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  auto gen = NewLinearGradientFromLUT(li, table, 0, 100);
  EXPECT_EQ(gen.D1(), 0);
  EXPECT_EQ(gen.D2(), 1600);
  EXPECT_EQ(gen.DownscaleShift(), 4);
  // Pixel 50's centre lies at 50.5: (50.5 * 16) * 256 / 1600 = 129.
  EXPECT_EQ(Indexes(gen, 50, 7, 1), (std::vector<int>{129}));
  for (int i : Indexes(gen, 100, 0, 30)) EXPECT_EQ(i, 255);
  for (int i : Indexes(gen, -30, 0, 30)) EXPECT_EQ(i, 0);
  std::vector<int> ramp = Indexes(gen, 0, 0, 100);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(ramp[x], (x * 16 + 8) * 256 / 1600) << x;
}

TEST(SpanGradientTest, EqualEndsDivideByOne) {
  auto table = IndexTable();
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  auto gen = NewLinearGradientFromLUT(li, table, 10, 10);
  // d1 = 160; the pixel centred at 9.5 lies before it, 10.5 beyond.
  EXPECT_EQ(Indexes(gen, 9, 0, 2), (std::vector<int>{0, 255}));
}

TEST(SpanGradientTest, RadialDependsOnDistanceOnly) {
  auto table = IndexTable();
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  auto gen = NewRadialGradientFromLUT(li, table, 0, 20);
  // Pixels whose centres lie at (+-3.5, +-3.5) and (+-2.5, +-4.5).
  int a = Indexes(gen, 3, 3, 1)[0];
  EXPECT_EQ(Indexes(gen, -4, 3, 1)[0], a);
  EXPECT_EQ(Indexes(gen, 3, -4, 1)[0], a);
  EXPECT_EQ(Indexes(gen, -4, -4, 1)[0], a);
  int b = Indexes(gen, 2, 4, 1)[0];
  EXPECT_EQ(Indexes(gen, 4, 2, 1)[0], b);
  EXPECT_EQ(Indexes(gen, -5, 2, 1)[0], b);
  EXPECT_EQ(Indexes(gen, -3, -5, 1)[0], b);
  // sqrt(3.5^2 * 2) * 16 = 79.2: index 79 * 256 / 320 = 63.
  EXPECT_NEAR(a, 63, 1);
  EXPECT_EQ(Indexes(gen, 40, 0, 1)[0], 255);
  EXPECT_EQ(GradientRadial().Calculate(30, 40, 0), 50);
  // Squares beyond 32 bits wrap instead of overflowing.
  EXPECT_EQ(GradientRadial().Calculate(int64_t{1} << 40, 0, 0), 0);
}

TEST(SpanGradientTest, TableIsAView) {
  auto table = IndexTable();
  transform::TransAffine scale(2, 0, 0, 2, 0, 0);
  SpanInterpolatorLinear li(&scale);
  auto gen = NewLinearGradientFromLUT(li, table, 0, 100);
  EXPECT_EQ(Indexes(gen, 10, 0, 1), (std::vector<int>{53}));  // x = 21 in gradient space
  table[53].R = 7;
  EXPECT_EQ(Indexes(gen, 10, 0, 1), (std::vector<int>{7}));
  scale.SX = 1;  // the interpolator reads the transform at every run
  EXPECT_EQ(Indexes(gen, 10, 0, 1), (std::vector<int>{26}));
}

TEST(SpanGradientTest, LengthAndTableBounds) {
  auto table = IndexTable();
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  auto gen = NewLinearGradientFromLUT(li, table, -0.03125, 100);
  EXPECT_EQ(gen.D1(), -1);  // -0.5 rounds away from zero
  Colors c(2, GradientColor{9, 9, 9, 9});
  gen.Generate(c, 0, 0, 5);  // only as many as the list holds
  gen.Generate(c, 0, 0, 0);
  EXPECT_EQ(c[1].R, 3);
  GradientPrebuiltColorRGBA8 lut(table);
  EXPECT_EQ(lut.Size(), 256);
  EXPECT_THROW(lut.ColorAt(256), std::out_of_range);
  EXPECT_THROW(lut.ColorAt(-1), std::out_of_range);
  // A shallower interpolator does not shift at all.
  SpanInterpolatorLinear coarse(&id, 2);
  auto gen2 = NewSpanGradient(coarse, GradientLinearX{}, GradientPrebuiltColorRGBA8(table), 0, 100);
  EXPECT_EQ(gen2.DownscaleShift(), 0);
}

}  // namespace
}  // namespace render::span
