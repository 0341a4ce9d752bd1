// The unpacked 8-bit scanline: one coverage byte per pixel of the row and a
// list of runs over them. Neighbouring cells and spans merge into one run, so
// the drawing side sees long runs.
#pragma once

#include <cstdint>
#include <span>

#include "render/internal/array/pod_array.h"
#include "render/internal/scanline/scanline.h"

namespace render::scanline {

// One run of a ScanlineU8. Covers runs from the run's first pixel to the end
// of the scanline's coverage array.
struct Span {
  int64_t X = 0;
  int64_t Len = 0;
  std::span<uint8_t> Covers;
};

class ScanlineU8 final : public Scanline {
 public:
  ScanlineU8() = default;
  // Runs are views into the coverage array: a copy would share it. Moving
  // keeps the arrays' storage, so the views stay valid.
  ScanlineU8(const ScanlineU8&) = delete;
  ScanlineU8& operator=(const ScanlineU8&) = delete;
  ScanlineU8(ScanlineU8&&) = default;
  ScanlineU8& operator=(ScanlineU8&&) = default;

  // Sizes the row for pixels minX..maxX + 1; the arrays only grow.
  void Reset(int64_t minX, int64_t maxX) override;
  void ResetSpans() override;
  // Pixels outside the coverage array are ignored (cut, for spans).
  void AddCell(int64_t x, uint32_t cover) override;
  void AddSpan(int64_t x, int64_t length, uint32_t cover) override;
  void Finalize(int64_t y) override { y_ = y; }
  int64_t Y() const override { return y_; }
  int64_t NumSpans() const override { return curSpan_; }
  ScanlineIterator& BeginIterator() override;

  // The row's runs, left to right; the render loop reads them directly.
  std::span<const Span> Spans() const;

 private:
  class sliceIterU8 final : public ScanlineIterator {
   public:
    SpanInfo GetSpan() const override;
    bool Next() override;

    std::span<const Span> spans;
    size_t index = 0;
  };

  void StartSpan(int64_t i, int64_t length);

  int64_t minX_ = 0;
  // Index (from minX_) of the last pixel written; far away when the row is
  // empty, so that nothing continues it.
  int64_t lastX_ = kNoLastX;
  int64_t y_ = 0;
  array::PodArray<uint8_t> covers_;
  // Entry 0 is unused; the row's runs are entries 1..curSpan_.
  array::PodArray<Span> spans_;
  int64_t curSpan_ = 0;
  sliceIterU8 iter_;

  static constexpr int64_t kNoLastX = 0x7ffffff0;
};

inline ScanlineU8 NewScanlineU8() { return ScanlineU8(); }

}  // namespace render::scanline
