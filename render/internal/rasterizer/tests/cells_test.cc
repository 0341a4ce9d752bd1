#include "render/internal/rasterizer/cells.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace render::rasterizer {
namespace {

// Every stored cell, row by row in sorted order.
std::vector<CellAA> SortedCells(RasterizerCellsAASimple& s) {
  s.SortCells();
  std::vector<CellAA> out;
  for (int64_t y = s.MinY(); y <= s.MaxY(); ++y) {
    for (CellAA* c : s.ScanlineCellsView(y)) out.push_back(*c);
  }
  return out;
}

TEST(RasterizerCellsTest, UnitSquareStoresTwoCellsInRowZero) {
  RasterizerCellsAASimple s = NewRasterizerCellsAASimple(256);
  s.Line(0, 0, 256, 0);
  s.Line(256, 0, 256, 256);
  s.Line(256, 256, 0, 256);
  s.Line(0, 256, 0, 0);
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), 2u);
  EXPECT_EQ(s.MinX(), 0);
  EXPECT_EQ(s.MaxX(), 1);
  EXPECT_EQ(s.MinY(), 0);
  EXPECT_EQ(s.MaxY(), 1);
  auto row0 = s.ScanlineCellsView(0);
  ASSERT_EQ(row0.size(), 2u);
  EXPECT_EQ(*row0[0], (CellAA{0, 0, -256, 0}));
  EXPECT_EQ(*row0[1], (CellAA{1, 0, 256, 0}));
  EXPECT_TRUE(s.ScanlineCellsView(1).empty());
  EXPECT_TRUE(s.ScanlineCellsView(2).empty());
  EXPECT_TRUE(s.ScanlineCellsView(-1).empty());
}

TEST(RasterizerCellsTest, EdgeWithinOneCell) {
  // Cover y2 - y1 and area (fx1 + fx2) * (y2 - y1).
  RasterizerCellsAASimple s(256);
  s.Line(256 * 3 + 10, 256 * 2 + 20, 256 * 3 + 100, 256 * 2 + 200);
  auto cells = SortedCells(s);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], (CellAA{3, 2, 180, (10 + 100) * 180}));
}

TEST(RasterizerCellsTest, HorizontalAndZeroLengthEdgesOnlyWidenBounds) {
  RasterizerCellsAASimple s(256);
  s.Line(-512, 700, 1000, 700);
  s.Line(5000, -3000, 5000, -3000);
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), 0u);
  EXPECT_EQ(s.MinX(), -2);
  EXPECT_EQ(s.MaxX(), 19);
  EXPECT_EQ(s.MinY(), -12);
  EXPECT_EQ(s.MaxY(), 2);
  EXPECT_TRUE(s.Sorted());
  for (int64_t y = -13; y <= 3; ++y) EXPECT_TRUE(s.ScanlineCellsView(y).empty()) << y;
}

TEST(RasterizerCellsTest, EmptyStoreSortsToNothing) {
  RasterizerCellsAASimple s(256);
  EXPECT_TRUE(s.ScanlineCellsView(0).empty()) << "not sorted yet";
  s.SortCells();
  EXPECT_TRUE(s.Sorted());
  EXPECT_EQ(s.TotalCells(), 0u);
  EXPECT_EQ(s.MinX(), 2147483647);
  EXPECT_EQ(s.MaxX(), -2147483648LL);
  EXPECT_TRUE(s.ScanlineCellsView(0).empty());
}

TEST(RasterizerCellsTest, CoverOfAClosedOutlineSumsToZeroPerRow) {
  // Whatever the edges, a closed outline enters and leaves every row.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> coord(-40000, 40000);
  for (int iter = 0; iter < 50; ++iter) {
    RasterizerCellsAASimple s(256);
    int64_t x0 = coord(rng), y0 = coord(rng);
    int64_t px = x0, py = y0;
    for (int k = 0; k < 6; ++k) {
      int64_t x = coord(rng), y = coord(rng);
      s.Line(px, py, x, y);
      px = x;
      py = y;
    }
    s.Line(px, py, x0, y0);
    s.SortCells();
    for (int64_t y = s.MinY(); y <= s.MaxY(); ++y) {
      int64_t cover = 0;
      int64_t lastX = INT64_MIN;
      for (CellAA* c : s.ScanlineCellsView(y)) {
        EXPECT_GE(c->X, lastX) << "row " << y << " not sorted";
        lastX = c->X;
        cover += c->Cover;
      }
      ASSERT_EQ(cover, 0) << "iteration " << iter << " row " << y;
    }
  }
}

TEST(RasterizerCellsTest, SortOrdersRowsOfEveryLength) {
  // Rows of 9 cells are sorted by insertion, longer ones by partitioning;
  // each row below gets n cells at scrambled columns.
  for (int n : {2, 3, 9, 10, 11, 40, 1000}) {
    RasterizerCellsAASimple s(256);
    std::mt19937 rng(n);
    std::vector<int64_t> xs;
    for (int i = 0; i < n; ++i) xs.push_back(i * 3);
    std::shuffle(xs.begin(), xs.end(), rng);
    // A vertical edge within one row makes exactly one cell.
    for (int64_t x : xs) s.Line(x * 256 + 5, 10, x * 256 + 5, 200);
    s.SortCells();
    auto row = s.ScanlineCellsView(0);
    ASSERT_EQ(row.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(row[i]->X, i * 3) << "n=" << n << " i=" << i;
  }
}

TEST(RasterizerCellsTest, SortKeepsStorageOrderOfEqualColumnsInShortRows) {
  RasterizerCellsAASimple s(256);
  // Two edges of different heights in the same cell, separated by a cell
  // elsewhere so that they are stored as two cells.
  s.Line(5, 10, 5, 20);     // cell (0,0), cover 10
  s.Line(700, 10, 700, 30); // cell (2,0)
  s.Line(6, 40, 6, 100);    // cell (0,0) again, cover 60
  s.SortCells();
  auto row = s.ScanlineCellsView(0);
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0]->Cover, 10);
  EXPECT_EQ(row[1]->Cover, 60);
  EXPECT_EQ(row[2]->X, 2);
}

TEST(RasterizerCellsTest, VerticalEdgeSpanningRows) {
  RasterizerCellsAASimple s(256);
  // x = 1.25 px, from y = 0.5 px down to y = 3.25 px.
  s.Line(320, 128, 320, 832);
  auto cells = SortedCells(s);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (CellAA{1, 0, 128, 2 * 64 * 128}));
  EXPECT_EQ(cells[1], (CellAA{1, 1, 256, 2 * 64 * 256}));
  EXPECT_EQ(cells[2], (CellAA{1, 2, 256, 2 * 64 * 256}));
  EXPECT_EQ(cells[3], (CellAA{1, 3, 64, 2 * 64 * 64}));
  // Upwards, the signs flip.
  RasterizerCellsAASimple up(256);
  up.Line(320, 832, 320, 128);
  auto ucells = SortedCells(up);
  ASSERT_EQ(ucells.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ucells[i].Cover, -cells[i].Cover) << i;
    EXPECT_EQ(ucells[i].Area, -cells[i].Area) << i;
  }
}

TEST(RasterizerCellsTest, WideEdgesAreSplitAtTheirMidpoint) {
  // |dx| >= 4194304 subpixels is drawn as two halves that meet at the
  // rounded-down midpoint; one subpixel less is drawn in one go. Over three
  // rows the halves distribute the cover differently.
  auto cells = [](std::initializer_list<std::array<int64_t, 4>> lines) {
    RasterizerCellsAASimple s(256);
    for (const auto& l : lines) s.Line(l[0], l[1], l[2], l[3]);
    return SortedCells(s);
  };
  for (int64_t sign : {1, -1}) {
    int64_t w = sign * 4194304;
    EXPECT_EQ(cells({{0, 0, w, 701}}), cells({{0, 0, w / 2, 350}, {w / 2, 350, w, 701}})) << w;
    int64_t v = sign * 4194303;
    int64_t mid = v >> 1;
    auto whole = cells({{0, 0, v, 701}});
    auto halves = cells({{0, 0, mid, 350}, {mid, 350, v, 701}});
    EXPECT_NE(whole, halves) << v;
  }
}

TEST(RasterizerCellsTest, CoordinatesAreClampedToTheLimit) {
  RasterizerCellsAASimple s(256);
  s.Line(INT64_MIN, 100, INT64_MAX, 100);
  s.Line(10, INT64_MIN / 2, 10, -coordLimit);
  s.SortCells();
  EXPECT_EQ(s.MinX(), -coordLimit >> 8);
  EXPECT_EQ(s.MaxX(), coordLimit >> 8);
  EXPECT_EQ(s.MinY(), -coordLimit >> 8);
  EXPECT_EQ(s.TotalCells(), 0u) << "both edges degenerate after clamping";
}

TEST(RasterizerCellsTest, CellsBeyondTheBlockLimitAreDropped) {
  // A vertical edge leaves one cell per row; 256 blocks hold 1,048,576.
  RasterizerCellsAASimple s(256);
  const int64_t rows = 1048576 + 1000;
  s.Line(10, 0, 10, rows * 256);
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), 1048576u);
  EXPECT_EQ(s.MaxY(), rows) << "edges still widen the bounds";
  EXPECT_EQ(s.ScanlineCellsView(1048575).size(), 1u);
  EXPECT_TRUE(s.ScanlineCellsView(1048576).empty());

  // After a reset the blocks are reused and the limit applies afresh.
  s.Reset();
  EXPECT_FALSE(s.Sorted());
  EXPECT_EQ(s.TotalCells(), 0u);
  s.Line(10, 0, 10, 4096 * 256);
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), 4096u);
}

TEST(RasterizerCellsTest, SmallBlockLimit) {
  RasterizerCellsAASimple s(1);
  s.Line(10, 0, 10, 5000 * 256);
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), 4096u);
  RasterizerCellsAASimple none(0);
  none.Line(10, 0, 10, 5 * 256);
  none.SortCells();
  EXPECT_EQ(none.TotalCells(), 0u);
  EXPECT_EQ(none.MaxY(), 5);
}

TEST(RasterizerCellsTest, SortIsDoneOnce) {
  RasterizerCellsAASimple s(256);
  s.Line(0, 0, 300, 300);
  s.SortCells();
  uint32_t n = s.TotalCells();
  s.SortCells();
  EXPECT_EQ(s.TotalCells(), n);
  EXPECT_TRUE(s.Sorted());
}

}  // namespace
}  // namespace render::rasterizer
