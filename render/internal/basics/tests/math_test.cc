/*
 * Pins the numeric helpers to exact values and reference formulas: the integer square root and its
 * table, the highest-bit table, line intersection and the Bessel function. The square root is also
 * swept across the 32-bit range against std::sqrt.
 */
#include "render/internal/basics/math.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace render::basics {
namespace {

TEST(FastSqrtTest, PinnedValues) {
  struct Case {
    uint32_t in, want;
  } cases[] = {{0, 0},         {1, 1},        {2, 1},         {100, 10},
               {65536, 256},   {1000000, 999}, {4294967295u, 65504}};
  // 1000000 gives 999, not 1000, so results may fall slightly below the true root.
  for (const auto& c : cases) EXPECT_EQ(FastSqrt(c.in), c.want) << c.in;
}

TEST(FastSqrtTest, StaysCloseToTheTrueRoot) {
  // The table keeps 10 significant bits, so the error is a few parts in a
  // thousand of the root plus one unit of truncation.
  for (uint64_t v = 0; v <= 0xFFFFFFFFull; v += 65521) {
    // v is 64-bit so that stepping past 0xFFFFFFFF ends the loop instead of wrapping; the step
    // 65521 gives about 65,550 samples.
    double want = std::sqrt(static_cast<double>(v));
    double got = FastSqrt(static_cast<uint32_t>(v));
    // Near the top the root is about 65536, so about 263 is allowed; the pinned 65504 is 32 under.
    EXPECT_NEAR(got, want, want * 0.004 + 1.0) << v;
  }
}

TEST(TablesTest, SqrtTableMatchesItsDefinition) {
  EXPECT_EQ(gSqrtTable[0], 0);
  EXPECT_EQ(gSqrtTable[1], 2048);
  EXPECT_EQ(gSqrtTable[2], 2896);
  EXPECT_EQ(gSqrtTable[3], 3547);
  EXPECT_EQ(gSqrtTable[4], 4096);
  EXPECT_EQ(gSqrtTable[1023], 65504);
  for (int i = 0; i < 1024; ++i) {
    // For example i = 2: 1.41421 * 2048 = 2896.3, rounded to 2896; entry 1023 rounds to 65504,
    // which fits in uint16_t.
    EXPECT_EQ(gSqrtTable[i], static_cast<uint16_t>(std::lround(std::sqrt(i) * 2048.0))) << i;
  }
}

TEST(TablesTest, ElderBitTable) {
  EXPECT_EQ(gElderBitTable[0], 0);
  EXPECT_EQ(gElderBitTable[1], 0);
  for (int i = 2; i < 256; ++i) {
    // Entry i is the position of the highest set bit, e.g. 200 gives 7.
    EXPECT_EQ(gElderBitTable[i], static_cast<int>(std::floor(std::log2(i)))) << i;
  }
}

TEST(CalcIntersectionTest, Cases) {
  struct Case {
    double ax, ay, bx, by, cx, cy, dx, dy;
    double x, y;
    bool ok;
  } cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 1, 1, true},     // crossing diagonals
      {0, 0, 1, 0, 5, -1, 5, 1, 5, 0, true},    // beyond the segment ends: lines, not segments
      {0, 0, 1, 1, 0, 1, 1, 2, 0, 0, false},    // parallel
      {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, false},    // collinear
      {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, false},    // degenerate first line
  };
  for (const auto& c : cases) {
    Intersection r = CalcIntersection(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy);
    EXPECT_EQ(r.OK, c.ok);
    // Failing cases must also leave X and Y at 0.
    EXPECT_DOUBLE_EQ(r.X, c.x);
    EXPECT_DOUBLE_EQ(r.Y, c.y);
  }
}

TEST(BesselJTest, KnownValues) {
  EXPECT_NEAR(BesselJ(1, 0), 0.7651977, 1e-6);
  EXPECT_NEAR(BesselJ(1, 1), 0.4400506, 1e-6);
  EXPECT_NEAR(BesselJ(2.5, 1), 0.4970941, 1e-6);
  EXPECT_NEAR(BesselJ(10, 1), 0.0434727, 1e-6);  // the |x| > 5 start
  EXPECT_NEAR(BesselJ(-1, 1), -0.4400506, 1e-6);
  EXPECT_EQ(BesselJ(0, 0), 1);
  EXPECT_EQ(BesselJ(0, 2), 0);
  // J1(1e-7) is about 5e-8, yet exactly 0 is expected: arguments this small give zero.
  EXPECT_EQ(BesselJ(1e-7, 1), 0);
  // A negative order gives 0.
  EXPECT_EQ(BesselJ(3.7, -1), 0);
  EXPECT_EQ(BesselJ(0, -1), 0);
}

TEST(BesselJTest, NonFiniteArgumentsDoNotHang) {
  EXPECT_TRUE(std::isnan(BesselJ(NAN, 1)));
  EXPECT_EQ(BesselJ(INFINITY, 0), 0);
  EXPECT_EQ(BesselJ(-INFINITY, 1), 0);
}

}  // namespace
}  // namespace render::basics
