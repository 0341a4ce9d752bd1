#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/rasterizer/rasterizer_scanline_aa.h"
#include "render/internal/rasterizer/tests/test_util.h"

namespace render::rasterizer {
namespace {

struct Pt {
  double x, y;
};

double ShoelaceArea(const std::vector<Pt>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt& q = p[(i + 1) % p.size()];
    a += p[i].x * q.y - q.x * p[i].y;
  }
  return std::fabs(a) / 2;
}

double Perimeter(const std::vector<Pt>& p) {
  double l = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt& q = p[(i + 1) % p.size()];
    l += std::hypot(q.x - p[i].x, q.y - p[i].y);
  }
  return l;
}

// A simple polygon, star-shaped around a centre: one vertex per angular
// sector (so no gap reaches pi and no edges cross), random radii.
std::vector<Pt> RandomPolygon(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> count(3, 24);
  std::uniform_real_distribution<double> unit(0, 1);
  int n = count(rng);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back((i + 0.05 + 0.9 * unit(rng)) * 2 * M_PI / n);
  double cx = unit(rng) * 200 - 100, cy = unit(rng) * 200 - 100;
  double scale = 1 + unit(rng) * 60;
  std::vector<Pt> p;
  for (double a : angles) {
    double r = scale * (0.2 + unit(rng));
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  if (unit(rng) < 0.5) std::reverse(p.begin(), p.end());
  return p;
}

TEST(CoveragePropertyTest, SummedCoverageIsTheArea) {
  // Per pixel the coverage is the covered fraction f as floor(256 f), capped
  // at 255; vertices are rounded to 1/256 pixel. Summed and divided by 255 it
  // stays within a few 1/256 of a pixel per boundary pixel of the true area.
  std::mt19937_64 rng(20240611);
  for (int iter = 0; iter < 300; ++iter) {
    std::vector<Pt> poly = RandomPolygon(rng);
    for (auto rule : {basics::FillNonZero, basics::FillEvenOdd}) {
      auto ras = testing::NewRasterizer();
      ras.FillingRule(rule);
      ras.MoveToD(poly[0].x, poly[0].y);
      for (size_t i = 1; i < poly.size(); ++i) ras.LineToD(poly[i].x, poly[i].y);
      int64_t sum = 0;
      int64_t full = 0;
      for (const auto& [y, calls] : testing::Sweep(ras)) {
        for (const auto& c : calls) {
          sum += c.Len * c.Cover;
          if (c.Cover == 255) full += c.Len;
        }
      }
      double area = ShoelaceArea(poly);
      double perim = Perimeter(poly);
      // Full pixels count 255/255; partial ones f*256/255 at most one unit
      // off. The boundary touches at most 2 pixels per pixel of length plus
      // the vertices.
      double boundaryPixels = 2 * perim + 2 * static_cast<double>(poly.size()) + 4;
      double tol = boundaryPixels * (2.0 / 255.0) + perim / 256.0;
      double got = static_cast<double>(sum) / 255.0;
      ASSERT_NEAR(got, area, tol)
          << "iteration " << iter << " rule " << rule << " vertices " << poly.size();
    }
  }
}

TEST(CoveragePropertyTest, CellsCarryTheAreaOfTheSubpixelPolygon) {
  // Before any quantisation to bytes the cells hold the exact area of the
  // polygon on the subpixel grid, up to the rounding of the walk's integer
  // divisions: under one subpixel of position per row and per cell crossed.
  std::mt19937_64 rng(77);
  for (int iter = 0; iter < 300; ++iter) {
    std::vector<Pt> poly = RandomPolygon(rng);
    std::vector<std::pair<int64_t, int64_t>> q;
    for (const Pt& p : poly) q.emplace_back(IntConv::Upscale(p.x), IntConv::Upscale(p.y));
    RasterizerCellsAASimple cells(256);
    for (size_t i = 0; i < q.size(); ++i) {
      const auto& b = q[(i + 1) % q.size()];
      cells.Line(q[i].first, q[i].second, b.first, b.second);
    }
    cells.SortCells();
    // Twice the area in square subpixels, row by row.
    int64_t twice = 0;
    for (int64_t y = cells.MinY(); y <= cells.MaxY(); ++y) {
      auto row = cells.ScanlineCellsView(y);
      int64_t cover = 0;
      for (size_t i = 0; i < row.size();) {
        int64_t x = row[i]->X, area = 0;
        for (; i < row.size() && row[i]->X == x; ++i) {
          cover += row[i]->Cover;
          area += row[i]->Area;
        }
        twice += cover * 512 - area;
        if (i < row.size()) twice += cover * 512 * (row[i]->X - x - 1);
      }
      ASSERT_EQ(cover, 0) << "row " << y;
    }
    int64_t shoelace = 0;  // twice the area of the subpixel polygon
    for (size_t i = 0; i < q.size(); ++i) {
      const auto& b = q[(i + 1) % q.size()];
      shoelace += q[i].first * b.second - b.first * q[i].second;
    }
    double got = std::fabs(static_cast<double>(twice)) / 2 / 65536;
    double want = std::fabs(static_cast<double>(shoelace)) / 2 / 65536;
    double crossings = static_cast<double>(cells.TotalCells() + (cells.MaxY() - cells.MinY() + 1));
    double tol = crossings / 256.0;
    ASSERT_NEAR(got, want, tol) << "iteration " << iter;
    // The sign follows the direction of the outline.
    ASSERT_EQ(twice > 0, shoelace < 0) << "iteration " << iter;
  }
}

TEST(CoveragePropertyTest, GridAlignedPolygonsAreExact) {
  // With vertices on whole pixels and axis-parallel edges every pixel is
  // either full (255) or empty, so the sum is exactly 255 times the area.
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int> coord(-50, 50);
  for (int iter = 0; iter < 100; ++iter) {
    int x1 = coord(rng), x2 = coord(rng), y1 = coord(rng), y2 = coord(rng);
    if (x1 == x2 || y1 == y2) continue;
    auto ras = testing::NewRasterizer();
    ras.MoveToD(x1, y1);
    ras.LineToD(x2, y1);
    ras.LineToD(x2, y2);
    ras.LineToD(x1, y2);
    int64_t sum = 0;
    for (const auto& [y, calls] : testing::Sweep(ras)) {
      for (const auto& c : calls) sum += c.Len * c.Cover;
    }
    EXPECT_EQ(sum, 255LL * std::abs(x2 - x1) * std::abs(y2 - y1));
  }
}

TEST(CoveragePropertyTest, RandomEdgeSoupIsSafe) {
  // Self-intersecting, degenerate and repeated paths finish and produce only
  // well-formed rows; the sanitizer build checks the arithmetic.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int iter = 0; iter < 300; ++iter) {
    auto ras = testing::NewRasterizer();
    ras.FillingRule(iter % 2 ? basics::FillEvenOdd : basics::FillNonZero);
    double spread = unit(rng) < 0.2 ? 40000 : 300;
    int n = 2 + static_cast<int>(unit(rng) * 14);
    for (int k = 0; k < n; ++k) {
      double x = std::round((unit(rng) - 0.5) * spread * 4) / 4;
      double y = std::round((unit(rng) - 0.5) * 300 * 4) / 4;
      if (k == 0 || unit(rng) < 0.15) {
        ras.MoveToD(x, y);
      } else {
        ras.LineToD(x, y);
      }
    }
    for (const auto& [y, calls] : testing::Sweep(ras)) {
      ASSERT_FALSE(calls.empty());
      int64_t nextX = INT64_MIN;
      for (const auto& c : calls) {
        ASSERT_GE(c.X, nextX) << "runs overlap";
        ASSERT_GT(c.Len, 0);
        ASSERT_GT(c.Cover, 0u);
        ASSERT_LE(c.Cover, 255u);
        nextX = c.X + c.Len;
      }
    }
  }
}

TEST(CoveragePropertyTest, ExtremeCoordinates) {
  // Far-away, huge and non-finite coordinates are clamped (NaN counts as 0)
  // and never reach an undefined conversion.
  const double inf = INFINITY, nan = NAN;
  struct Case {
    const char* name;
    std::vector<Pt> pts;
  } cases[] = {
      {"beyond the subpixel range", {{-1e12, 0}, {1e12, 3}, {5, 9}}},
      {"infinite x", {{-inf, 1}, {inf, 2}, {0, 5}}},
      {"NaN", {{nan, 1}, {10, nan}, {nan, nan}}},
      {"at the clamp", {{8388607.99, -3}, {-8388608.5, 2}, {16384, 7}}},
      {"tiny", {{1e-300, 0}, {-0.0, 1e-300}, {0, 0}}},
      {"wide and thin", {{-4194304.0 / 256, 0}, {4194304.0 / 256, 0.5}, {0, 1}}},
  };
  for (const auto& c : cases) {
    auto ras = testing::NewRasterizer();
    ras.MoveToD(c.pts[0].x, c.pts[0].y);
    for (size_t i = 1; i < c.pts.size(); ++i) ras.LineToD(c.pts[i].x, c.pts[i].y);
    for (const auto& [y, calls] : testing::Sweep(ras)) {
      for (const auto& call : calls) {
        ASSERT_GT(call.Len, 0) << c.name;
        ASSERT_LE(call.Cover, 255u) << c.name;
      }
    }
    EXPECT_GE(ras.MinX(), -(coordLimit >> 8) - 1) << c.name;
    EXPECT_LE(ras.MaxX(), coordLimit >> 8) << c.name;
  }
}

}  // namespace
}  // namespace render::rasterizer
