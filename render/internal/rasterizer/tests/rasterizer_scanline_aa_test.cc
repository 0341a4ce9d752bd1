#include "render/internal/rasterizer/rasterizer_scanline_aa.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/rasterizer/tests/test_util.h"

namespace render::rasterizer {
namespace {

using testing::Call;
using testing::NewRasterizer;
using testing::Pixels;
using testing::Rasterizer;
using testing::Rows;
using testing::Sweep;

struct Pt {
  double x, y;
};

void Polygon(Rasterizer& ras, std::initializer_list<Pt> pts) {
  bool first = true;
  for (const Pt& p : pts) {
    if (first) {
      ras.MoveToD(p.x, p.y);
      first = false;
    } else {
      ras.LineToD(p.x, p.y);
    }
  }
}

TEST(RasterizerScanlineAATest, PinnedCoverage) {
  struct Case {
    const char* name;
    std::vector<Pt> pts;
    Rows want;
  } cases[] = {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, {{'s', 0, 1, 255}}}}},
      {"fractional rectangle",
       {{2.5, 1}, {5.5, 1}, {5.5, 2}, {2.5, 2}},
       {{1, {{'c', 2, 1, 128}, {'s', 3, 2, 255}, {'c', 5, 1, 128}}}}},
      {"quarter square", {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}, {{0, {{'c', 0, 1, 64}}}}},
      {"triangle",
       {{0, 0}, {2, 0}, {0, 2}},
       {{0, {{'s', 0, 1, 255}, {'c', 1, 1, 128}}}, {1, {{'c', 0, 1, 128}}}}},
  };
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      Rasterizer ras = NewRasterizer();
      std::vector<Pt> pts = c.pts;
      if (reversed) std::reverse(pts.begin(), pts.end());
      ras.MoveToD(pts[0].x, pts[0].y);
      for (size_t i = 1; i < pts.size(); ++i) ras.LineToD(pts[i].x, pts[i].y);
      EXPECT_EQ(Sweep(ras), c.want) << c.name << (reversed ? " (reversed)" : "");
    }
  }
}

TEST(RasterizerScanlineAATest, SubpixelIntegerCoordinates) {
  Rasterizer ras = NewRasterizer();
  ras.MoveTo(640, 256);
  ras.LineTo(1408, 256);
  ras.LineTo(1408, 512);
  ras.LineTo(640, 512);
  EXPECT_EQ(Sweep(ras), (Rows{{1, {{'c', 2, 1, 128}, {'s', 3, 2, 255}, {'c', 5, 1, 128}}}}));
}

TEST(RasterizerScanlineAATest, FillRules) {
  // The unit square twice: wound twice under non-zero, cancelled under
  // even-odd.
  for (auto rule : {basics::FillNonZero, basics::FillEvenOdd}) {
    Rasterizer ras = NewRasterizer();
    ras.FillingRule(rule);
    Polygon(ras, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Polygon(ras, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Rows want;
    if (rule == basics::FillNonZero) want = {{0, {{'s', 0, 1, 255}}}};
    EXPECT_EQ(Sweep(ras), want) << rule;
  }
}

TEST(RasterizerScanlineAATest, SelfIntersectingStar) {
  // A pentagram of radius 40 around (50, 50): the pentagon in the middle is
  // wound twice. Non-zero fills it, even-odd leaves it empty; the points of
  // the star are filled under both rules.
  std::vector<Pt> star;
  for (int i = 0; i < 5; ++i) {
    double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  auto fill = [&](basics::FillingRule rule) {
    Rasterizer ras = NewRasterizer();
    ras.FillingRule(rule);
    ras.MoveToD(star[0].x, star[0].y);
    for (int i = 1; i < 5; ++i) ras.LineToD(star[i].x, star[i].y);
    return Pixels(Sweep(ras));
  };
  auto nonZero = fill(basics::FillNonZero);
  auto evenOdd = fill(basics::FillEvenOdd);
  const std::pair<int64_t, int64_t> centre{50, 50}, top{50, 20};
  EXPECT_EQ(nonZero[centre], 255u);
  EXPECT_EQ(evenOdd.count(centre), 0u);
  EXPECT_EQ(evenOdd[top], 255u);
  EXPECT_EQ(nonZero[top], 255u);
  // Everything even-odd covers, non-zero covers at least as much.
  int64_t sumNZ = 0, sumEO = 0;
  for (auto& [p, c] : nonZero) sumNZ += c;
  for (auto& [p, c] : evenOdd) {
    sumEO += c;
    EXPECT_GE(nonZero[p], c) << p.first << "," << p.second;
  }
  // Inner pentagon of a radius-40 pentagram: area 0.1122 r^2 (ratio of the
  // circumradii 0.382); whole star 0.3633 r^2.
  double pentagon = 0.5 * 5 * std::pow(40 * 0.381966, 2) * std::sin(2 * M_PI / 5);
  EXPECT_NEAR((sumNZ - sumEO) / 255.0, pentagon, pentagon * 0.02);
}

TEST(RasterizerScanlineAATest, AddVertexCommands) {
  // 72 (end of polygon with the close flag) closes; 8 and 0 do nothing.
  // Without auto-close the open path's edges stay unbalanced, so a close
  // shows as a difference.
  Rasterizer ras = NewRasterizer();
  ras.AddVertex(0, 0, basics::PathCmdMoveTo);
  ras.AddVertex(2, 0, basics::PathCmdLineTo);
  ras.AddVertex(2, 2, basics::PathCmdCurve3);
  ras.AddVertex(0, 2, basics::PathCmdUbspline);
  ras.AddVertex(0, 0, basics::PathCmdEndPoly);
  ras.AddVertex(0, 0, basics::PathCmdStop);
  ras.AddVertex(0, 0, basics::PathCmdEndPoly | basics::PathFlagsClose);
  // A second close does nothing: the status is closed.
  ras.AddVertex(0, 0, basics::PathCmdEndPoly | basics::PathFlagsClose);
  Rows rows = Sweep(ras);
  EXPECT_EQ(rows, (Rows{{0, {{'s', 0, 2, 255}}}, {1, {{'s', 0, 2, 255}}}}));
}

TEST(RasterizerScanlineAATest, EmptyAndAutoClosedPaths) {
  Rasterizer ras = NewRasterizer();
  EXPECT_FALSE(ras.RewindScanlines());
  EXPECT_TRUE(Sweep(ras).empty());

  // A move and two lines are closed before sorting.
  ras.MoveToD(0, 0);
  ras.LineToD(2, 0);
  ras.LineToD(0, 2);
  EXPECT_EQ(Sweep(ras), (Rows{{0, {{'s', 0, 1, 255}, {'c', 1, 1, 128}}}, {1, {{'c', 0, 1, 128}}}}));

  // A close right after a move adds a zero-length edge: bounds, no cells.
  Rasterizer dot = NewRasterizer();
  dot.MoveToD(7, 9);
  dot.ClosePolygon();
  EXPECT_FALSE(dot.RewindScanlines());
  EXPECT_EQ(dot.MinX(), 7);
  EXPECT_EQ(dot.MaxX(), 7);
}

TEST(RasterizerScanlineAATest, NextMoveAfterSweepStartsANewDrawing) {
  Rasterizer ras = NewRasterizer();
  Polygon(ras, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(Sweep(ras).size(), 1u);
  Polygon(ras, {{10, 5}, {11, 5}, {11, 6}, {10, 6}});
  EXPECT_EQ(Sweep(ras), (Rows{{5, {{'s', 10, 1, 255}}}}));
  EXPECT_EQ(ras.MinX(), 10);

  // Reset and ClipBox empty the store too.
  Polygon(ras, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ras.Reset();
  EXPECT_FALSE(ras.RewindScanlines());
  Polygon(ras, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ras.ClipBox(0, 0, 10, 10);
  EXPECT_FALSE(ras.RewindScanlines());
}

TEST(RasterizerScanlineAATest, GammaTable) {
  // Out-of-range results clamp; values are truncated.
  Rasterizer ras = NewRasterizer();
  ras.SetGamma([](double v) { return v * 3 - 1; });
  EXPECT_EQ(ras.CalculateAlpha(0), 0u);
  EXPECT_EQ(ras.CalculateAlpha(85 << 9), 0u);     // 85/255*3-1 = 0 exactly
  EXPECT_EQ(ras.CalculateAlpha(100 << 9), 45u);   // 300-255 = 45
  EXPECT_EQ(ras.CalculateAlpha(255 << 9), 255u);  // 2*255 clamps
  ras.SetGamma([](double v) { return std::sqrt(v); });
  EXPECT_EQ(ras.CalculateAlpha(64 << 9), static_cast<uint32_t>(std::sqrt(64 / 255.0) * 255));
  ras.SetGamma([](double) { return std::numeric_limits<double>::quiet_NaN(); });
  EXPECT_EQ(ras.CalculateAlpha(200 << 9), 0u);
}

TEST(RasterizerScanlineAATest, CalculateAlphaRules) {
  Rasterizer ras = NewRasterizer();
  struct Case {
    int64_t c;  // coverage before the rule, in 1/256
    uint32_t nonZero, evenOdd;
  } cases[] = {{0, 0, 0},       {100, 100, 100}, {-100, 100, 100}, {255, 255, 255}, {256, 255, 255},
               {300, 255, 212}, {512, 255, 0},   {-512, 255, 0},   {600, 255, 88},  {-300, 255, 212}};
  for (const auto& c : cases) {
    ras.FillingRule(basics::FillNonZero);
    EXPECT_EQ(ras.CalculateAlpha(c.c * 512), c.nonZero) << c.c;
    ras.FillingRule(basics::FillEvenOdd);
    EXPECT_EQ(ras.CalculateAlpha(c.c * 512), c.evenOdd) << c.c;
  }
}

TEST(RasterizerScanlineAATest, ConverterRoundsHalfAwayFromZeroAndSaturates) {
  EXPECT_EQ(IntConv::Upscale(1), 256);
  EXPECT_EQ(IntConv::Upscale(0.5 / 256), 1);
  EXPECT_EQ(IntConv::Upscale(-0.5 / 256), -1);
  EXPECT_EQ(IntConv::Upscale(0.49 / 256), 0);
  EXPECT_EQ(IntConv::Upscale(-2.75), -704);
  EXPECT_EQ(IntConv::Upscale(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(IntConv::Upscale(1e300), int64_t{1} << 61);
  EXPECT_LT(IntConv::Upscale(-std::numeric_limits<double>::infinity()), -(int64_t{1} << 61));
  EXPECT_EQ(IntConv::Downscale(-511), -1);
  EXPECT_EQ(IntConv::Downscale(511), 1);
}

TEST(RasterizerScanlineAATest, HugeCoordinatesAreClamped) {
  // A rectangle reaching far beyond the subpixel range on the right is cut at
  // the limit; it still covers its near part fully.
  Rasterizer ras = NewRasterizer();
  Polygon(ras, {{2, 0}, {1e30, 0}, {1e30, 1}, {2, 1}});
  ASSERT_TRUE(ras.RewindScanlines());
  EXPECT_EQ(ras.MinX(), 2);
  EXPECT_EQ(ras.MaxX(), coordLimit >> 8);
  testing::RecordingScanline sl;
  ASSERT_TRUE(ras.SweepScanline(sl));
  ASSERT_FALSE(sl.calls.empty());
  EXPECT_EQ(sl.calls[0], (Call{'s', 2, (coordLimit >> 8) - 2, 255}));

  // Integer coordinates at the ends of their range do not overflow on the
  // way to subpixels.
  Rasterizer odd = NewRasterizer();
  odd.MoveTo(INT64_MAX, 5);
  odd.LineTo(INT64_MIN, 5);
  odd.LineTo(0, 300);
  ASSERT_TRUE(odd.RewindScanlines());
  EXPECT_EQ(odd.MinX(), -(coordLimit >> 8) - 1);
  EXPECT_EQ(odd.MaxX(), coordLimit >> 8);
}

}  // namespace
}  // namespace render::rasterizer
