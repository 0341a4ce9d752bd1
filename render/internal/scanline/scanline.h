// The interface through which the rasterizer's sweep hands one row of
// coverage to whoever draws it.
#pragma once

#include <cstdint>
#include <span>

namespace render::scanline {

// A run of pixels: Covers starts at the run's first pixel. A negative Len
// marks a run that shares one coverage value (Covers[0]).
struct SpanInfo {
  int64_t X = 0;
  int64_t Len = 0;
  std::span<const uint8_t> Covers;
};

class ScanlineIterator {
 public:
  virtual ~ScanlineIterator() = default;
  virtual SpanInfo GetSpan() const = 0;
  // Moves to the next span; false past the last.
  virtual bool Next() = 0;
};

class Scanline {
 public:
  virtual ~Scanline() = default;
  virtual void AddCell(int64_t x, uint32_t cover) = 0;
  virtual void AddSpan(int64_t x, int64_t length, uint32_t cover) = 0;
  // Valid until the scanline changes.
  virtual ScanlineIterator& BeginIterator() = 0;
  virtual void Finalize(int64_t y) = 0;
  virtual int64_t NumSpans() const = 0;
  virtual void Reset(int64_t minX, int64_t maxX) = 0;
  virtual void ResetSpans() = 0;
  virtual int64_t Y() const = 0;
};

}  // namespace render::scanline
