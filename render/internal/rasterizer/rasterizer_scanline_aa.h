// The anti-aliased polygon rasterizer: takes a path as move, line and close
// commands, feeds its edges through a clipper to the cell store, and sweeps
// the sorted cells row by row into 8-bit coverage under the non-zero or
// even-odd rule.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>

#include "render/internal/basics/constants.h"
#include "render/internal/basics/path_commands.h"
#include "render/internal/rasterizer/cells.h"
#include "render/internal/rasterizer/clip.h"
#include "render/internal/scanline/scanline.h"

namespace render::rasterizer {

inline constexpr int64_t AAShift = 8;
inline constexpr int64_t AAScale = 1 << AAShift;
inline constexpr int64_t AAMask = AAScale - 1;
inline constexpr int64_t AAScale2 = AAScale * 2;
inline constexpr int64_t AAMask2 = AAScale2 - 1;

enum Status : uint32_t {
  StatusInitial = 0,
  StatusMoveTo = 1,
  StatusLineTo = 2,
  StatusClosed = 3,
};

// The cell store holds at most this many blocks of 4096 cells.
inline constexpr uint32_t RasterizerCellBlockLimit = 256;

template <class Conv = IntConv, class Clip = RasterizerSlNoClip>
class RasterizerScanlineAA {
  static_assert(std::derived_from<Clip, Clipper>);

 public:
  RasterizerScanlineAA(Conv conv, Clip clipper)
      : outline_(RasterizerCellBlockLimit), clipper_(clipper), conv_(conv) {
    for (int i = 0; i < 256; ++i) gamma_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }

  void Reset() {
    outline_.Reset();
    status_ = StatusInitial;
  }

  void ClipBox(double x1, double y1, double x2, double y2) {
    Reset();
    clipper_.ClipBox(conv_.Upscale(x1), conv_.Upscale(y1), conv_.Upscale(x2), conv_.Upscale(y2));
  }

  void FillingRule(basics::FillingRule rule) { fillingRule_ = rule; }

  // Coverage c (0..255) becomes gammaFunc(c / 255) * 255, clamped to 0..255
  // and truncated; NaN counts as 0.
  template <class F>
  void SetGamma(F&& gammaFunc) {
    for (int i = 0; i < 256; ++i) {
      double v = gammaFunc(static_cast<double>(i) / 255.0) * 255.0;
      uint8_t g = 0;
      if (v >= 255.0) {
        g = 255;
      } else if (v > 0.0) {
        g = static_cast<uint8_t>(v);
      }
      gamma_[static_cast<size_t>(i)] = g;
    }
  }

  // Installs a gamma table computed earlier (the same bytes SetGamma made).
  void SetGammaTable(const std::array<uint8_t, 256>& table) { gamma_ = table; }
  const std::array<uint8_t, 256>& GammaTable() const { return gamma_; }

  // Pixel coordinates.
  void MoveToD(double x, double y) { Move(conv_.Upscale(x), conv_.Upscale(y)); }
  void LineToD(double x, double y) { Line(conv_.Upscale(x), conv_.Upscale(y)); }
  // Subpixel coordinates.
  void MoveTo(int64_t x, int64_t y) { Move(Subpixel(x), Subpixel(y)); }
  void LineTo(int64_t x, int64_t y) { Line(Subpixel(x), Subpixel(y)); }

  void ClosePolygon() {
    if (status_ == StatusMoveTo || status_ == StatusLineTo) {
      clipper_.LineTo(outline_, startX_, startY_);
      status_ = StatusClosed;
    }
  }

  // One vertex of a vertex source. Curve commands draw straight lines to
  // their points: curves are flattened before they get here.
  void AddVertex(double x, double y, basics::PathCommand cmd) {
    basics::PathCommand c = cmd & basics::PathCmdMask;
    if (c == basics::PathCmdMoveTo) {
      MoveToD(x, y);
    } else if (c >= basics::PathCmdLineTo && c <= basics::PathCmdUbspline) {
      LineToD(x, y);
    } else if (basics::HasCloseFlag(cmd)) {
      ClosePolygon();
    }
  }

  // Prepares the sweep; false when there is nothing to draw.
  bool RewindScanlines() {
    if (autoClose_) ClosePolygon();
    outline_.SortCells();
    if (outline_.TotalCells() == 0) return false;
    scanY_ = outline_.MinY();
    return true;
  }

  // Fills sl with the next row that has coverage; false when none is left.
  template <class SL>
    requires std::derived_from<SL, scanline::Scanline>
  bool SweepScanline(SL& sl) {
    for (;;) {
      if (scanY_ > outline_.MaxY()) return false;
      sl.ResetSpans();
      std::span<CellAA* const> cells = outline_.ScanlineCellsView(scanY_);
      size_t i = 0;
      size_t n = cells.size();
      int64_t cover = 0;
      while (i < n) {
        const CellAA* cur = cells[i];
        int64_t x = cur->X;
        int64_t area = cur->Area;
        cover += cur->Cover;
        // Cells at one x (from different edges) make one pixel.
        for (++i; i < n && cells[i]->X == x; ++i) {
          area += cells[i]->Area;
          cover += cells[i]->Cover;
        }
        if (area != 0) {
          uint32_t alpha = CalculateAlpha(cover * AAScale2 - area);
          if (alpha != 0) sl.AddCell(x, alpha);
          ++x;
        }
        if (i < n && cells[i]->X > x) {
          uint32_t alpha = CalculateAlpha(cover * AAScale2);
          if (alpha != 0) sl.AddSpan(x, cells[i]->X - x, alpha);
        }
      }
      if (sl.NumSpans() > 0) {
        sl.Finalize(scanY_);
        ++scanY_;
        return true;
      }
      ++scanY_;
    }
  }

  // Twice the covered area of a pixel in square subpixels (times 2) to a
  // coverage byte under the fill rule and gamma table.
  uint32_t CalculateAlpha(int64_t area) const {
    int64_t c = area >> (PolySubpixelShift * 2 + 1 - AAShift);
    if (c < 0) c = -c;
    if (fillingRule_ == basics::FillEvenOdd) {
      c &= AAMask2;
      if (c > AAScale) c = AAScale2 - c;
    }
    if (c > AAMask) c = AAMask;
    return gamma_[static_cast<size_t>(c)];
  }

  int64_t MinX() const { return outline_.MinX(); }
  int64_t MaxX() const { return outline_.MaxX(); }

 private:
  // Integer coordinates are already subpixels; they pass the converter's
  // shift and downscale unchanged. Clamping first keeps the shift in range
  // without changing what the cell store (which clamps closer) receives.
  int64_t Subpixel(int64_t v) const {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() >> AAShift;
    if (v > kMax) v = kMax;
    if (v < -kMax) v = -kMax;
    return conv_.Downscale(v * AAScale);
  }

  void Move(int64_t x, int64_t y) {
    if (outline_.Sorted()) Reset();
    if (autoClose_) ClosePolygon();
    startX_ = x;
    startY_ = y;
    clipper_.MoveTo(x, y);
    status_ = StatusMoveTo;
  }

  void Line(int64_t x, int64_t y) {
    clipper_.LineTo(outline_, x, y);
    status_ = StatusLineTo;
  }

  RasterizerCellsAASimple outline_;
  Clip clipper_;
  Conv conv_;
  std::array<uint8_t, 256> gamma_;
  basics::FillingRule fillingRule_ = basics::FillNonZero;
  bool autoClose_ = true;
  int64_t startX_ = 0;
  int64_t startY_ = 0;
  Status status_ = StatusInitial;
  int64_t scanY_ = 0;
};

template <class Conv, class Clip>
RasterizerScanlineAA<Conv, Clip> NewRasterizerScanlineAA(Conv conv, Clip clipper) {
  return RasterizerScanlineAA<Conv, Clip>(conv, clipper);
}

}  // namespace render::rasterizer
