/*
 * Turns polygon edges given in subpixel coordinates into per-pixel cells of cover and area, then
 * orders them for a row-by-row sweep. Line clamps an edge, halves it while it is too wide, and
 * walks it row by row, handing each row's piece to RenderHline, which walks the columns it
 * crosses. Both add into one current cell through SetCurrCell; a cell is flushed into 4096-cell
 * blocks only when the walk leaves it, and its position widens the bounds. SortCells must run
 * after the last Line and before ScanlineCellsView; Reset starts a new drawing but keeps the
 * allocated blocks.
 */
#include "render/internal/rasterizer/cells.h"

#include <algorithm>
#include <utility>

namespace render::rasterizer {

namespace {

// The current cell before the first edge: a position no real cell reaches.
constexpr int64_t kNoCell = 0x7FFFFFFF;
// The empty bounds start with min above max, so the first Widen sets both ends of each axis.
constexpr int64_t kEmptyMin = 2147483647;
constexpr int64_t kEmptyMax = -2147483648LL;

// Edges at least this wide (16384 pixels) are halved first. The halving
// rounds the midpoint, so it shows in the cells and must stay.
constexpr int64_t kDxLimit = 16384 << PolySubpixelShift;

// Quotient rounded towards negative infinity and the matching non-negative
// remainder; d > 0.
struct FloorDiv {
  int64_t q;
  int64_t r;
};
// C++ division truncates towards zero, so a negative remainder is moved up by one divisor: p = -7,
// d = 3 gives q = -2, r = -1, then q = -3, r = 2.
FloorDiv Divide(int64_t p, int64_t d) {
  FloorDiv f{p / d, p % d};
  if (f.r < 0) {
    --f.q;
    f.r += d;
  }
  return f;
}

int64_t ClampCoord(int64_t v) { return std::clamp(v, -coordLimit, coordLimit); }

int64_t XOf(CellAA* const* cells, int64_t i) { return cells[i]->X; }

// Sorts one row's cell pointers by X: quicksort with a median of three,
// insertion sort for short ranges, and an explicit stack that always holds
// the larger part, so it never needs more than log2(n) entries.
void QuickSortCells(CellAA** cells, int64_t num) {
  int64_t stack[80][2];
  int64_t top = 0;
  int64_t base = 0;
  int64_t limit = num;
  for (;;) {
    int64_t len = limit - base;
    if (len > array::QuickSortThreshold) {
      // Moving the middle element to base keeps already-ordered rows from degrading to quadratic
      // time.
      int64_t pivot = base + len / 2;
      std::swap(cells[base], cells[pivot]);
      int64_t i = base + 1;
      int64_t j = limit - 1;
      // After these three, X(i) <= X(base) <= X(j): both scans below are
      // stopped by a sentinel.
      if (XOf(cells, j) < XOf(cells, i)) std::swap(cells[i], cells[j]);
      if (XOf(cells, base) < XOf(cells, i)) std::swap(cells[base], cells[i]);
      if (XOf(cells, j) < XOf(cells, base)) std::swap(cells[base], cells[j]);
      for (;;) {
        int64_t key = XOf(cells, base);
        do ++i; while (XOf(cells, i) < key);
        do --j; while (key < XOf(cells, j));
        if (i > j) break;
        std::swap(cells[i], cells[j]);
      }
      // The pivot lands at j, its final place; neither part includes it.
      std::swap(cells[base], cells[j]);
      if (j - base > limit - i) {
        stack[top][0] = base;
        stack[top][1] = j;
        base = i;
      } else {
        stack[top][0] = i;
        stack[top][1] = limit;
        limit = j;
      }
      ++top;
    } else {
      for (int64_t i = base + 1; i < limit; ++i) {
        for (int64_t j = i; j > base && XOf(cells, j) < XOf(cells, j - 1); --j) {
          std::swap(cells[j], cells[j - 1]);
        }
      }
      if (top == 0) break;
      --top;
      base = stack[top][0];
      limit = stack[top][1];
    }
  }
}

}  // namespace

RasterizerCellsAASimple::RasterizerCellsAASimple(uint32_t cellBlockLimit)
    : cellBlockLimit_(cellBlockLimit),
      currCell_{kNoCell, kNoCell, 0, 0},
      minX_(kEmptyMin),
      minY_(kEmptyMin),
      maxX_(kEmptyMax),
      maxY_(kEmptyMax) {}

void RasterizerCellsAASimple::Reset() {
  numCells_ = 0;
  currCell_ = CellAA{kNoCell, kNoCell, 0, 0};
  sorted_ = false;
  minX_ = minY_ = kEmptyMin;
  maxX_ = maxY_ = kEmptyMax;
}

void RasterizerCellsAASimple::Widen(int64_t x, int64_t y) {
  if (x < minX_) minX_ = x;
  if (y < minY_) minY_ = y;
  if (x > maxX_) maxX_ = x;
  if (y > maxY_) maxY_ = y;
}

void RasterizerCellsAASimple::AddCurrCell() {
  // A cell with zero cover and zero area adds nothing to coverage, so it is not stored.
  if ((currCell_.Area | currCell_.Cover) == 0) return;
  // A block is needed only at a block boundary that has no block yet: at numCells_ = 4096 with one
  // block, block 1 is allocated. After Reset, existing blocks are reused.
  if ((numCells_ & CellBlockMask) == 0 && (numCells_ >> CellBlockShift) >= numBlocks_) {
    if (numBlocks_ >= cellBlockLimit_) return;  // full: the cell is dropped
    if (numBlocks_ >= maxBlocks_) {
      cells_.resize(cells_.size() + CellBlockPool);
      maxBlocks_ += CellBlockPool;
    }
    cells_[numBlocks_] = std::make_unique<CellAA[]>(CellBlockSize);
    ++numBlocks_;
  }
  *CellAt(numCells_) = currCell_;
  ++numCells_;
  Widen(currCell_.X, currCell_.Y);
}

void RasterizerCellsAASimple::SetCurrCell(int64_t x, int64_t y) {
  // Repeated calls for the same cell keep accumulating into it.
  if (currCell_.X != x || currCell_.Y != y) {
    AddCurrCell();
    currCell_ = CellAA{x, y, 0, 0};
  }
}

// y1 and y2 are fractions within row ey (0 to the scale); x1 and x2 are full subpixel x values.
void RasterizerCellsAASimple::RenderHline(int64_t ey, int64_t x1, int64_t y1, int64_t x2,
                                          int64_t y2) {
  int64_t ex1 = x1 >> PolySubpixelShift;
  int64_t ex2 = x2 >> PolySubpixelShift;
  int64_t fx1 = x1 & PolySubpixelMask;
  int64_t fx2 = x2 & PolySubpixelMask;

  // A flat piece adds no cover or area; only the current cell moves to the end column.
  if (y1 == y2) {
    SetCurrCell(ex2, ey);
    return;
  }
  // Inside one cell, the area is the height times fx1 + fx2, twice the mean distance from the
  // cell's left side.
  if (ex1 == ex2) {
    int64_t delta = y2 - y1;
    currCell_.Cover += delta;
    currCell_.Area += (fx1 + fx2) * delta;
    return;
  }

  int64_t p, first, incr, dx;
  // The first piece runs from fx1 to the side of its cell that faces x2 (first is that side's
  // position); p / dx is the y change up to it.
  if (x2 >= x1) {
    p = (PolySubpixelScale - fx1) * (y2 - y1);
    first = PolySubpixelScale;
    incr = 1;
    dx = x2 - x1;
  } else {
    p = fx1 * (y2 - y1);
    first = 0;
    incr = -1;
    dx = x1 - x2;
  }
  FloorDiv d = Divide(p, dx);
  int64_t delta = d.q;
  int64_t mod = d.r;
  currCell_.Cover += delta;
  currCell_.Area += (fx1 + first) * delta;
  ex1 += incr;
  SetCurrCell(ex1, ey);
  y1 += delta;

  if (ex1 != ex2) {
    // y1 has already moved by delta, so y2 - y1 + delta is the whole height of the piece; lift is
    // the y step per full cell.
    FloorDiv l = Divide(PolySubpixelScale * (y2 - y1 + delta), dx);
    int64_t lift = l.q;
    int64_t rem = l.r;
    // mod is kept offset by -dx, so one test on mod >= 0 decides when the remainders add up to an
    // extra subpixel and the steps sum exactly.
    mod -= dx;
    while (ex1 != ex2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dx;
        ++delta;
      }
      currCell_.Cover += delta;
      currCell_.Area += PolySubpixelScale * delta;
      y1 += delta;
      ex1 += incr;
      SetCurrCell(ex1, ey);
    }
  }
  // The last cell takes whatever height is left, so the cover of the piece totals exactly y2 - y1.
  delta = y2 - y1;
  currCell_.Cover += delta;
  currCell_.Area += (fx2 + PolySubpixelScale - first) * delta;
}

void RasterizerCellsAASimple::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  x1 = ClampCoord(x1);
  y1 = ClampCoord(y1);
  x2 = ClampCoord(x2);
  y2 = ClampCoord(y2);

  int64_t dx = x2 - x1;
  // Halving floors the midpoint; the recursion repeats until each piece is narrower than the
  // limit, which keeps products such as fy times dx in range.
  if (dx >= kDxLimit || dx <= -kDxLimit) {
    int64_t cx = (x1 + x2) >> 1;
    int64_t cy = (y1 + y2) >> 1;
    Line(x1, y1, cx, cy);
    Line(cx, cy, x2, y2);
    return;
  }

  int64_t ex1 = x1 >> PolySubpixelShift;
  int64_t ex2 = x2 >> PolySubpixelShift;
  int64_t ey1 = y1 >> PolySubpixelShift;
  int64_t ey2 = y2 >> PolySubpixelShift;
  int64_t fy1 = y1 & PolySubpixelMask;
  int64_t fy2 = y2 & PolySubpixelMask;
  // Bounds grow with the end cells even when no cell gets stored, as for zero-length edges.
  Widen(ex1, ey1);
  Widen(ex2, ey2);

  SetCurrCell(ex1, ey1);
  if (ey1 == ey2) {
    RenderHline(ey1, x1, fy1, x2, fy2);
    return;
  }

  if (dx == 0) {
    // Vertical: one column, full cover in every row between the ends.
    int64_t ex = ex1;
    // Both ends of a vertical piece share fx, so the sum of the two x positions is twice fx.
    int64_t twoFx = (x1 & PolySubpixelMask) << 1;
    int64_t first = 0;
    int64_t incr = -1;
    if (y2 > y1) {
      first = PolySubpixelScale;
      incr = 1;
    }
    int64_t delta = first - fy1;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    ey1 += incr;
    SetCurrCell(ex, ey1);
    // Each middle row is covered fully: +scale going down, -scale going up.
    delta = first + first - PolySubpixelScale;
    int64_t area = twoFx * delta;
    while (ey1 != ey2) {
      // Each middle cell was just created by SetCurrCell with zeros, so assigning equals adding.
      currCell_.Cover = delta;
      currCell_.Area = area;
      ey1 += incr;
      SetCurrCell(ex, ey1);
    }
    // The last row is entered from the side opposite first and runs to fy2.
    delta = fy2 - PolySubpixelScale + first;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    return;
  }

  int64_t dy = y2 - y1;
  int64_t p, first, incr;
  if (dy > 0) {
    // p / dy is the x change until the edge reaches the row boundary at first; the floored
    // division sets where each row's piece starts.
    p = (PolySubpixelScale - fy1) * dx;
    first = PolySubpixelScale;
    incr = 1;
  } else {
    p = fy1 * dx;
    first = 0;
    incr = -1;
    dy = -dy;
  }
  FloorDiv d = Divide(p, dy);
  int64_t mod = d.r;
  int64_t xFrom = x1 + d.q;
  RenderHline(ey1, x1, fy1, xFrom, first);
  ey1 += incr;
  SetCurrCell(xFrom >> PolySubpixelShift, ey1);

  if (ey1 != ey2) {
    FloorDiv l = Divide(PolySubpixelScale * dx, dy);
    int64_t lift = l.q;
    int64_t rem = l.r;
    mod -= dy;
    while (ey1 != ey2) {
      int64_t delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dy;
        ++delta;
      }
      int64_t xTo = xFrom + delta;
      // Middle rows run across the whole height, entering at scale - first and leaving at first.
      RenderHline(ey1, xFrom, PolySubpixelScale - first, xTo, first);
      xFrom = xTo;
      ey1 += incr;
      SetCurrCell(xFrom >> PolySubpixelShift, ey1);
    }
  }
  RenderHline(ey1, xFrom, PolySubpixelScale - first, x2, fy2);
}

void RasterizerCellsAASimple::SortCells() {
  if (sorted_) return;
  // The current cell is still pending and must be flushed before counting.
  AddCurrCell();

  // Edges can widen the bounds without storing any cell, so both checks are needed.
  if (numCells_ == 0 || maxY_ < minY_) {
    sortedY_.RemoveAll();
    sortedCells_.RemoveAll();
    sorted_ = true;
    return;
  }

  // Bounds are widened by every stored cell, so every cell's row is in
  // range; the checks below only keep the indexing safe.
  size_t rows = static_cast<size_t>(maxY_ - minY_ + 1);
  if (countsScratch_.size() < rows) countsScratch_.resize(rows);
  std::fill_n(countsScratch_.begin(), rows, 0u);

  auto forEachCell = [this](auto&& f) {
    uint32_t left = numCells_;
    for (uint32_t b = 0; left > 0; ++b) {
      uint32_t n = left < CellBlockSize ? left : CellBlockSize;
      CellAA* block = cells_[b].get();
      for (uint32_t i = 0; i < n; ++i) f(&block[i]);
      left -= n;
    }
  };

  forEachCell([this](CellAA* c) {
    if (c->Y >= minY_ && c->Y <= maxY_) ++countsScratch_[static_cast<size_t>(c->Y - minY_)];
  });

  sortedY_.Resize(static_cast<int64_t>(rows));
  std::span<SortedY> sy = sortedY_.Data();
  uint32_t start = 0;
  // Rows get consecutive ranges from a running sum: counts {2, 0, 3} give starts {0, 2, 2}.
  for (size_t i = 0; i < rows; ++i) {
    sy[i] = SortedY{start, countsScratch_[i]};
    start += countsScratch_[i];
  }

  sortedCells_.Resize(start);
  if (writeScratch_.size() < rows) writeScratch_.resize(rows);
  // Per-row write cursors put each cell after those already placed in its row.
  std::fill_n(writeScratch_.begin(), rows, 0u);
  std::span<CellAA*> sc = sortedCells_.Data();
  forEachCell([&](CellAA* c) {
    if (c->Y < minY_ || c->Y > maxY_) return;
    size_t r = static_cast<size_t>(c->Y - minY_);
    sc[sy[r].Start + writeScratch_[r]] = c;
    ++writeScratch_[r];
  });

  for (size_t i = 0; i < rows; ++i) {
    // Rows with fewer than two cells are already in order.
    if (sy[i].Num >= 2) QuickSortCells(sc.data() + sy[i].Start, sy[i].Num);
  }
  sorted_ = true;
}

std::span<CellAA* const> RasterizerCellsAASimple::ScanlineCellsView(int64_t y) const {
  // Rows are indexed from minY_, so y must lie within the bounds before the subtraction.
  if (!sorted_ || y < minY_ || y > maxY_) return {};
  int64_t r = y - minY_;
  // A store without cells can still have bounds (zero-length edges widen
  // them) but has no row index.
  if (r >= sortedY_.Size()) return {};
  const SortedY& s = sortedY_.Data()[static_cast<size_t>(r)];
  return {sortedCells_.Data().data() + s.Start, s.Num};
}

}  // namespace render::rasterizer
