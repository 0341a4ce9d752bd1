/*
 * Writes one row's coverage bytes, indexed from minX_, and groups the written pixels into runs. A
 * write that starts just after the last written pixel lengthens the current run, and any other
 * write opens a new one. Reset sizes the row and empties the runs, and Spans and the iterator hand
 * runs 1..curSpan_ to the drawing side.
 */
#include "render/internal/scanline/scanline_u8.h"

#include <algorithm>

namespace render::scanline {

void ScanlineU8::Reset(int64_t minX, int64_t maxX) {
  int64_t n;
  // A width that overflows becomes 0, so nothing grows. For minX 10 and maxX 20 this gives 12
  // entries.
  if (__builtin_sub_overflow(maxX, minX, &n) || __builtin_add_overflow(n, 2, &n)) n = 0;
  if (covers_.Size() < n) {
    covers_.Resize(n);
    if (spans_.Size() != n) spans_.Resize(n);
  }
  lastX_ = kNoLastX;
  minX_ = minX;
  curSpan_ = 0;
}

void ScanlineU8::ResetSpans() {
  lastX_ = kNoLastX;
  curSpan_ = 0;
}

// Entry 0 stays unused, so the first run lands at index 1 and NumSpans equals curSpan_.
void ScanlineU8::StartSpan(int64_t i, int64_t length) {
  ++curSpan_;
  if (curSpan_ >= spans_.Size()) spans_.Resize(curSpan_ + 1);
  std::span<uint8_t> all = covers_.Data();
  spans_.At(curSpan_) = Span{i + minX_, length, all.subspan(static_cast<size_t>(i))};
}

void ScanlineU8::AddCell(int64_t x, uint32_t cover) {
  int64_t i = x - minX_;
  if (i < 0 || i >= covers_.Size()) return;
  covers_.Data()[static_cast<size_t>(i)] = static_cast<uint8_t>(cover);
  // Only a write at lastX_ + 1 continues a run, and kNoLastX keeps an empty row from matching.
  if (i == lastX_ + 1) {
    ++spans_.At(curSpan_).Len;
  } else {
    StartSpan(i, 1);
  }
  lastX_ = i;
}

void ScanlineU8::AddSpan(int64_t x, int64_t length, uint32_t cover) {
  int64_t i = x - minX_;
  if (i < 0) {
    if (-i >= length) return;
    length += i;
    i = 0;
  }
  // Clipping on the right uses the whole array, which may be longer than the last Reset asked for.
  if (length > covers_.Size() - i) length = covers_.Size() - i;
  if (length <= 0) return;
  std::span<uint8_t> run = covers_.Data().subspan(static_cast<size_t>(i), static_cast<size_t>(length));
  std::fill(run.begin(), run.end(), static_cast<uint8_t>(cover));
  if (i == lastX_ + 1) {
    spans_.At(curSpan_).Len += length;
  } else {
    StartSpan(i, length);
  }
  lastX_ = i + length - 1;
}

std::span<const Span> ScanlineU8::Spans() const {
  if (curSpan_ == 0) return {};
  return spans_.Data().subspan(1, static_cast<size_t>(curSpan_));
}

ScanlineIterator& ScanlineU8::BeginIterator() {
  iter_.spans = Spans();
  iter_.index = 0;
  return iter_;
}

SpanInfo ScanlineU8::sliceIterU8::GetSpan() const {
  if (index >= spans.size()) return {};
  const Span& s = spans[index];
  return SpanInfo{s.X, s.Len, s.Covers};
}

bool ScanlineU8::sliceIterU8::Next() {
  ++index;
  return index < spans.size();
}

}  // namespace render::scanline
