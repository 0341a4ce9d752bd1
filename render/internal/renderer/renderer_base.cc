#include "render/internal/renderer/renderer_base.h"

#include <algorithm>
#include <limits>

namespace render::renderer {

namespace {

using i128 = __int128;

// n - 1 without overflow (the format's last pixel index).
int64_t Last(int64_t n) { return n == std::numeric_limits<int64_t>::min() ? n : n - 1; }

// The part [start, start + len) of a run that lies in [lo, hi], as the
// number of leading elements skipped and the remaining length; false when
// nothing remains. Computed in 128 bits so no coordinate can overflow.
bool ClipRun(int64_t lo, int64_t hi, int64_t* start, int64_t* len, int64_t* skip) {
  i128 s = *start, n = *len, k = 0;
  if (s < lo) {
    k = i128{lo} - s;
    n -= k;
    if (n <= 0) return false;
    s = lo;
  }
  if (s + n > i128{hi} + 1) {
    n = i128{hi} - s + 1;
    if (n <= 0) return false;
  }
  *start = static_cast<int64_t>(s);
  *len = static_cast<int64_t>(n);
  *skip = static_cast<int64_t>(k);  // k < the original length here
  return true;
}

// The cells from a to b (in either order) that lie in [lo, hi], as the
// first one and their count; false when none does.
bool ClipEnds(int64_t a, int64_t b, int64_t lo, int64_t hi, int64_t* start, int64_t* len) {
  int64_t first = std::min(a, b), last = std::max(a, b);
  if (first > hi || last < lo) return false;
  first = std::max(first, lo);
  last = std::min(last, hi);
  *start = first;
  *len = last - first + 1;
  return true;
}

// A run along row y or column x, cut to the box; skip as for ClipRun.
bool ClipRowRun(const RectI& box, int64_t y, int64_t* x, int64_t* len, int64_t* skip) {
  return y >= box.Y1 && y <= box.Y2 && ClipRun(box.X1, box.X2, x, len, skip);
}
bool ClipColumnRun(const RectI& box, int64_t x, int64_t* y, int64_t* len, int64_t* skip) {
  return x >= box.X1 && x <= box.X2 && ClipRun(box.Y1, box.Y2, y, len, skip);
}

// Advances a list past k clipped-off entries; false when it holds no more
// than that (nothing would be drawn from it).
template <class T>
bool Advance(std::span<const T>& list, int64_t k) {
  if (k == 0) return true;
  if (static_cast<uint64_t>(k) >= list.size()) return false;
  list = list.subspan(static_cast<size_t>(k));
  return true;
}

}  // namespace

RendererBase::RendererBase(PixelFormat& pixfmt)
    : pixfmt_(&pixfmt), clipBox_{0, 0, Last(pixfmt.Width()), Last(pixfmt.Height())} {}

RendererBase NewRendererBaseWithPixfmt(PixelFormat& pixfmt) { return RendererBase(pixfmt); }

bool RendererBase::ClipBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max<int64_t>(x1, 0);
  y1 = std::max<int64_t>(y1, 0);
  x2 = std::min(x2, Last(Width()));
  y2 = std::min(y2, Last(Height()));
  if (x1 < x2 && y1 < y2) {
    clipBox_ = {x1, y1, x2, y2};
    return true;
  }
  clipBox_ = {1, 1, 0, 0};
  return false;
}

RendererBase::Color RendererBase::Pixel(int64_t x, int64_t y) const {
  return Inside(x, y) ? pixfmt_->Pixel(x, y) : Color{};
}

void RendererBase::CopyPixel(int64_t x, int64_t y, Color c) {
  if (Inside(x, y)) pixfmt_->CopyPixel(x, y, c);
}

void RendererBase::BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover) {
  if (Inside(x, y)) pixfmt_->BlendPixel(x, y, c, cover);
}

void RendererBase::CopyHline(int64_t x1, int64_t y, int64_t x2, Color c) {
  int64_t x, len;
  if (y < clipBox_.Y1 || y > clipBox_.Y2 || !ClipEnds(x1, x2, clipBox_.X1, clipBox_.X2, &x, &len)) return;
  pixfmt_->CopyHline(x, y, len, c);
}

void RendererBase::BlendHline(int64_t x1, int64_t y, int64_t x2, Color c, uint8_t cover) {
  int64_t x, len;
  if (y < clipBox_.Y1 || y > clipBox_.Y2 || !ClipEnds(x1, x2, clipBox_.X1, clipBox_.X2, &x, &len)) return;
  pixfmt_->BlendHline(x, y, len, c, cover);
}

void RendererBase::CopyVline(int64_t x, int64_t y1, int64_t y2, Color c) {
  int64_t y, len;
  if (x < clipBox_.X1 || x > clipBox_.X2 || !ClipEnds(y1, y2, clipBox_.Y1, clipBox_.Y2, &y, &len)) return;
  pixfmt_->CopyVline(x, y, len, c);
}

void RendererBase::BlendVline(int64_t x, int64_t y1, int64_t y2, Color c, uint8_t cover) {
  int64_t y, len;
  if (x < clipBox_.X1 || x > clipBox_.X2 || !ClipEnds(y1, y2, clipBox_.Y1, clipBox_.Y2, &y, &len)) return;
  pixfmt_->BlendVline(x, y, len, c, cover);
}

void RendererBase::BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) {
  int64_t k;
  if (!ClipRowRun(clipBox_, y, &x, &len, &k)) return;
  if (covers.data() != nullptr && !Advance(covers, k)) return;
  pixfmt_->BlendSolidHspan(x, y, len, c, covers);
}

void RendererBase::BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, std::span<const uint8_t> covers) {
  int64_t k;
  if (!ClipColumnRun(clipBox_, x, &y, &len, &k)) return;
  if (covers.data() != nullptr && !Advance(covers, k)) return;
  pixfmt_->BlendSolidVspan(x, y, len, c, covers);
}

void RendererBase::CopyColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) {
  int64_t k;
  if (!ClipRowRun(clipBox_, y, &x, &len, &k) || !Advance(colors, k)) return;
  pixfmt_->CopyColorHspan(x, y, len, colors);
}

void RendererBase::CopyColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors) {
  int64_t k;
  if (!ClipColumnRun(clipBox_, x, &y, &len, &k) || !Advance(colors, k)) return;
  pixfmt_->CopyColorVspan(x, y, len, colors);
}

void RendererBase::BlendColorHspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                                   std::span<const uint8_t> covers, uint8_t cover) {
  int64_t k;
  if (!ClipRowRun(clipBox_, y, &x, &len, &k) || !Advance(colors, k)) return;
  if (covers.data() != nullptr && !Advance(covers, k)) return;
  pixfmt_->BlendColorHspan(x, y, len, colors, covers, cover);
}

void RendererBase::BlendColorVspan(int64_t x, int64_t y, int64_t len, std::span<const Color> colors,
                                   std::span<const uint8_t> covers, uint8_t cover) {
  int64_t k;
  if (!ClipColumnRun(clipBox_, x, &y, &len, &k) || !Advance(colors, k)) return;
  if (covers.data() != nullptr && !Advance(covers, k)) return;
  pixfmt_->BlendColorVspan(x, y, len, colors, covers, cover);
}

}  // namespace render::renderer
