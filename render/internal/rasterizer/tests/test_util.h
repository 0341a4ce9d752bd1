// Helpers for the rasterizer tests: a scanline that records the sweep's
// calls, and sweeping a whole drawing into rows.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "render/internal/rasterizer/rasterizer_scanline_aa.h"
#include "render/internal/scanline/scanline.h"

namespace render::rasterizer::testing {

using Rasterizer = RasterizerScanlineAA<IntConv, RasterizerSlNoClip>;

inline Rasterizer NewRasterizer() { return NewRasterizerScanlineAA(IntConv{}, RasterizerSlNoClip{}); }

// One AddCell ('c', Len 1) or AddSpan ('s') call.
struct Call {
  char Kind;
  int64_t X;
  int64_t Len;
  uint32_t Cover;
  friend bool operator==(const Call&, const Call&) = default;
};

class RecordingScanline final : public scanline::Scanline {
 public:
  void AddCell(int64_t x, uint32_t cover) override { calls.push_back({'c', x, 1, cover}); }
  void AddSpan(int64_t x, int64_t len, uint32_t cover) override { calls.push_back({'s', x, len, cover}); }
  scanline::ScanlineIterator& BeginIterator() override { return iter_; }
  void Finalize(int64_t y) override { y_ = y; }
  int64_t NumSpans() const override { return static_cast<int64_t>(calls.size()); }
  void Reset(int64_t, int64_t) override {}
  void ResetSpans() override { calls.clear(); }
  int64_t Y() const override { return y_; }

  std::vector<Call> calls;

 private:
  struct NoIter final : scanline::ScanlineIterator {
    scanline::SpanInfo GetSpan() const override { return {}; }
    bool Next() override { return false; }
  };
  NoIter iter_;
  int64_t y_ = 0;
};

using Rows = std::vector<std::pair<int64_t, std::vector<Call>>>;

// Sweeps every row the rasterizer yields.
template <class R>
Rows Sweep(R& ras) {
  Rows rows;
  if (!ras.RewindScanlines()) return rows;
  RecordingScanline sl;
  while (ras.SweepScanline(sl)) rows.emplace_back(sl.Y(), sl.calls);
  return rows;
}

// Coverage per pixel (x, y) from a sweep.
inline std::map<std::pair<int64_t, int64_t>, uint32_t> Pixels(const Rows& rows) {
  std::map<std::pair<int64_t, int64_t>, uint32_t> px;
  for (const auto& [y, calls] : rows) {
    for (const Call& c : calls) {
      for (int64_t i = 0; i < c.Len; ++i) px[{c.X + i, y}] = c.Cover;
    }
  }
  return px;
}

}  // namespace render::rasterizer::testing
