// The cell store of the anti-aliased rasterizer: walks polygon edges through
// the pixel grid and accumulates, per pixel cell crossed, the edge's signed
// vertical extent (cover) and twice the area it leaves to its left within
// the cell (area). Sorted by row and column, the cells are what the scanline
// sweep turns into coverage.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/internal/array/pod_array.h"
#include "render/internal/basics/constants.h"

namespace render::rasterizer {

inline constexpr int64_t PolySubpixelShift = basics::PolySubpixelShift;
inline constexpr int64_t PolySubpixelScale = basics::PolySubpixelScale;
inline constexpr int64_t PolySubpixelMask = basics::PolySubpixelMask;

inline constexpr uint32_t CellBlockShift = 12;
inline constexpr uint32_t CellBlockSize = 1u << CellBlockShift;
inline constexpr uint32_t CellBlockMask = CellBlockSize - 1;
inline constexpr uint32_t CellBlockPool = 256;

// Largest magnitude of a subpixel coordinate; edges are clamped to it.
inline constexpr int64_t coordLimit = 2147483647;

struct CellAA {
  int64_t X = 0;
  int64_t Y = 0;
  // Sum of the vertical extents (subpixels) of the edge pieces in the cell,
  // positive for edges going down.
  int64_t Cover = 0;
  // Sum over the pieces of extent times the sum of the two horizontal
  // positions within the cell: twice the area left of the piece.
  int64_t Area = 0;

  int64_t GetX() const { return X; }
  friend bool operator==(const CellAA&, const CellAA&) = default;
};

struct SortedY {
  uint32_t Start = 0;
  uint32_t Num = 0;
};

// Receives edges in subpixel coordinates.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) = 0;
};

class RasterizerCellsAASimple final : public LineSink {
 public:
  // At most cellBlockLimit blocks of 4096 cells are ever stored; further
  // cells are dropped.
  explicit RasterizerCellsAASimple(uint32_t cellBlockLimit);

  // Forgets the cells; blocks, sorted arrays and scratch lists are kept.
  void Reset();
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
  // Stores the current cell and sorts by row, then column; once per drawing.
  void SortCells();
  // Row y's cells in column order; empty unless sorted and y within bounds.
  std::span<CellAA* const> ScanlineCellsView(int64_t y) const;

  int64_t MinX() const { return minX_; }
  int64_t MinY() const { return minY_; }
  int64_t MaxX() const { return maxX_; }
  int64_t MaxY() const { return maxY_; }
  uint32_t TotalCells() const { return numCells_; }
  bool Sorted() const { return sorted_; }

 private:
  void SetCurrCell(int64_t x, int64_t y);
  void AddCurrCell();
  void RenderHline(int64_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void Widen(int64_t x, int64_t y);
  CellAA* CellAt(uint32_t i) const { return &cells_[i >> CellBlockShift][i & CellBlockMask]; }

  uint32_t numBlocks_ = 0;
  uint32_t maxBlocks_ = 0;
  uint32_t numCells_ = 0;
  uint32_t cellBlockLimit_;
  // maxBlocks_ entries; the first numBlocks_ hold a block each.
  std::vector<std::unique_ptr<CellAA[]>> cells_;
  array::PodVector<CellAA*> sortedCells_;
  array::PodVector<SortedY> sortedY_;
  std::vector<uint32_t> countsScratch_;
  std::vector<uint32_t> writeScratch_;
  CellAA currCell_;
  int64_t minX_;
  int64_t minY_;
  int64_t maxX_;
  int64_t maxY_;
  bool sorted_ = false;
};

inline RasterizerCellsAASimple NewRasterizerCellsAASimple(uint32_t cellBlockLimit) {
  return RasterizerCellsAASimple(cellBlockLimit);
}

}  // namespace render::rasterizer
