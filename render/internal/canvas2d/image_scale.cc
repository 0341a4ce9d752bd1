// Nearest-neighbour image drawing without the general render loop, for the
// case the editor's panel scaling is: a destination rectangle on whole
// pixels, a mapping without shear, the premultiplied format. The result is
// exactly that of the general loop (rasteriser, scanline, span generator,
// base renderer), because in this case
// - the rasteriser covers every pixel of the rectangle fully (255 through
//   the identity gamma entry) and nothing else, one run per row;
// - without shear the interpolator's source row is the same at both ends of
//   a run, and its column walk is the same on every row, so the columns are
//   walked once and each row reads one source row;
// - the premultiplied blend of an opaque colour at full cover stores the
//   colour, so opaque pixels are stored, and a row that reads the same
//   source row as the stored row above it is a copy of that row.
// Translucent pixels are blended by the base renderer as in the general
// loop; the blend of one pixel depends on nothing but that pixel.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "render/internal/basics/path_commands.h"
#include "render/internal/canvas2d/canvas2d.h"
#include "render/internal/canvas2d/image_transform.h"

namespace render::canvas2d {

namespace {

// Whether the two byte ranges share a byte.
bool overlaps(const uint8_t* a, size_t aLen, const uint8_t* b, size_t bLen) {
  std::less<const uint8_t*> lt;
  return aLen > 0 && bLen > 0 && lt(a, b + bLen) && lt(b, a + aLen);
}

__m128i loadPixel(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}

void storePixel(uint8_t* p, __m128i v) {
  int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, 4);
}

// Whether the alpha byte of every pixel whose bits were and-ed into all is
// 255.
bool alphasFull(__m128i all) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi32(-1))) & 0x8888) == 0x8888;
}

// Whether every pixel of a run of whole pixels is opaque.
bool pixelsOpaque(const uint8_t* p, size_t n) {
  __m128i a = _mm_set1_epi32(-1), b = a;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    a = _mm_and_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i)));
    b = _mm_and_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i + 16)));
  }
  for (; i < n; ++i) a = _mm_and_si128(a, _mm_or_si128(loadPixel(p + 4 * i), _mm_set_epi32(-1, -1, -1, 0)));
  return alphasFull(_mm_and_si128(a, b));
}

// Four pixels as one vector.
__m128i fourPixels(__m128i a, __m128i b, __m128i c, __m128i d) {
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// The pixels of a run through the column table.
struct tableSampler {
  const uint8_t* src;
  const uint32_t* offsets;

  __m128i Pixel(size_t i) const { return loadPixel(src + offsets[i]); }
  __m128i Four(size_t i) const { return fourPixels(Pixel(i), Pixel(i + 1), Pixel(i + 2), Pixel(i + 3)); }
};

// The pixels of a run that reads every other source pixel from first on;
// the first safeFours groups of four may be read as 32 bytes at once.
struct everyOtherSampler {
  const uint8_t* first;
  size_t safeFours;

  __m128i Pixel(size_t i) const { return loadPixel(first + 8 * i); }
  __m128i Four(size_t i) const {
    if (i / 4 >= safeFours) return fourPixels(Pixel(i), Pixel(i + 1), Pixel(i + 2), Pixel(i + 3));
    const __m128 lo = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 8 * i)));
    const __m128 hi = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 8 * i + 16)));
    return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
  }
};

// Samples the n pixels of a run into dst, sixteen at a time: a block whose
// pixels are all opaque is stored; any other block is written to scratch
// and handed to blend(first pixel, count, colours). Answers whether every
// block was stored.
template <class Sampler, class Blend>
bool storeOpaqueBlocks(uint8_t* dst, const Sampler& s, size_t n, uint8_t* scratch, const Blend& blend) {
  bool stored = true;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = s.Four(i), b = s.Four(i + 4), c = s.Four(i + 8), d = s.Four(i + 12);
    uint8_t* out = alphasFull(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) ? dst + 4 * i : scratch;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), d);
    if (out == scratch) {
      blend(i, size_t{16}, scratch);
      stored = false;
    }
  }
  if (i < n) {
    const size_t rest = n - i;
    __m128i all = _mm_set1_epi32(-1);
    for (size_t k = 0; k < rest; ++k) {
      const __m128i v = s.Pixel(i + k);
      storePixel(scratch + 4 * k, v);
      all = _mm_and_si128(all, v);
    }
    // Only lane 0 holds pixels: spread it to the lanes the test looks at.
    if (alphasFull(_mm_shuffle_epi32(all, 0))) {
      std::memcpy(dst + 4 * i, scratch, 4 * rest);
    } else {
      blend(i, rest, scratch);
      stored = false;
    }
  }
  return stored;
}

// Each source pixel repeated over its run of the destination.
void fillRuns(uint8_t* dst, const uint8_t* src, std::span<const columnRun> runs) {
  for (const columnRun& r : runs) {
    const __m128i v = _mm_shuffle_epi32(loadPixel(src + r.Offset), 0);
    const size_t len = r.Length;
    if (len >= 4) {
      for (size_t i = 0; i + 4 <= len; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * (len - 4)), v);
    } else {
      if (len >= 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), v);
      if (len != 2) storePixel(dst + 4 * (len - 1), v);
    }
    dst += 4 * len;
  }
}

// The interpolator's source row for a run that starts at the pixel centre
// (cx, cy): the transform's y (products added first, as TransAffine
// computes it) at 1/256 pixel, rounded, as SpanInterpolatorLinear::Begin
// takes it; with SHY zero it is the same at the run's far end. Clamped into
// the image as the image source clamps.
int64_t sourceRowAt(const transform::TransAffine& t, double cx, double cy, int64_t h) {
  const double v = ((t.SHY * cx + t.SY * cy) + t.TY) * span::defaultSubpixelScale;
  // span::roundCoordinate, written out so that it is inlined here: NaN is 0,
  // magnitudes are limited to 2^60, halves round away from zero.
  constexpr double kLimit = 1152921504606846976.0;
  int64_t y = 0;
  if (v >= kLimit) {
    y = static_cast<int64_t>(kLimit);
  } else if (v <= -kLimit) {
    y = -static_cast<int64_t>(kLimit);
  } else if (v == v) {
    y = static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
  }
  return std::clamp<int64_t>(y >> image::ImageSubpixelShift, 0, h - 1);
}

}  // namespace

bool Canvas2D::nearestDirectApplies(const Image& image, const transform::TransAffine& mapping,
                                    const baseRendererAdapter* ren, pixelRect* rect) {
  // Nearest neighbour, and samples that reach the renderer unchanged (no
  // composite operation, an opaque blend colour).
  if (!nearestDirect_ || imageFilter_ != NoFilter) return false;
  if (imageBlendMode_ != BlendDst || imageBlendColor_.A != 255) return false;
  if (ren == nullptr || ren != renBasePre_.get() || pixfmtPre_ == nullptr) return false;
  // Both shears zero (either sign): then SHX * y and SHY * x are zeros that
  // leave the other terms of the transform exactly as they are.
  if (!(mapping.SHX == 0 && mapping.SHY == 0)) return false;
  // A fully covered pixel gets the gamma table's last entry.
  if (rasterizer_->CalculateAlpha(basics::PolySubpixelScale * basics::PolySubpixelScale * 2) != 255) return false;
  // Every image row whole (rows lie at offsets monotonic in y, so the first
  // and the last decide); column offsets fit in 32 bits.
  if (image.RowPtr(0).empty() || image.RowPtr(image.Height() - 1).empty()) return false;
  if (image.Width() > (int64_t{1} << 30)) return false;

  // The outline as the rasteriser would receive it: a move, three lines and
  // at most an end of polygon, in subpixels. Without curve commands the
  // curve converter hands the path on unchanged, so it is read directly.
  path_.Rewind(0);
  std::array<std::array<int64_t, 2>, 4> p;
  for (size_t i = 0; i < p.size(); ++i) {
    basics::PathVertex v = path_.NextVertex();
    if (v.Cmd != (i == 0 ? basics::PathCmdMoveTo : basics::PathCmdLineTo)) return false;
    transform_.Transform(v.X, v.Y);
    p[i] = {rasterizer::IntConv::Upscale(v.X), rasterizer::IntConv::Upscale(v.Y)};
  }
  basics::PathVertex v = path_.NextVertex();
  if (basics::IsEndPoly(v.Cmd)) v = path_.NextVertex();
  if (!basics::IsStop(v.Cmd)) return false;
  const bool horizontalFirst = p[0][1] == p[1][1] && p[1][0] == p[2][0] && p[2][1] == p[3][1] && p[3][0] == p[0][0];
  const bool verticalFirst = p[0][0] == p[1][0] && p[1][1] == p[2][1] && p[2][0] == p[3][0] && p[3][1] == p[0][1];
  if (!horizontalFirst && !verticalFirst) return false;
  // Corners on whole pixels, and near enough that no cell is dropped or
  // clamped (at most 2^17 rows of two cells each).
  constexpr int64_t kLimit = int64_t{1} << 24;
  for (int64_t c : {p[0][0], p[0][1], p[2][0], p[2][1]}) {
    if (c % basics::PolySubpixelScale != 0 || c > kLimit || c < -kLimit) return false;
  }
  pixelRect r;
  r.X1 = std::min(p[0][0], p[2][0]) / basics::PolySubpixelScale;
  r.X2 = std::max(p[0][0], p[2][0]) / basics::PolySubpixelScale;
  r.Y1 = std::min(p[0][1], p[2][1]) / basics::PolySubpixelScale;
  r.Y2 = std::max(p[0][1], p[2][1]) / basics::PolySubpixelScale;
  const renderer::RectI& clip = ren->ClipBox();
  r.Lo = std::max(r.X1, clip.X1);
  r.Hi = std::min(r.X2 - 1, clip.X2);
  r.First = std::max(r.Y1, clip.Y1);
  r.Last = std::min(r.Y2 - 1, clip.Y2);
  if (r.Lo <= r.Hi && r.First <= r.Last) {
    // Every drawn row must hold the run; as for the image, the first and
    // the last row decide.
    std::span<uint8_t> first = buffer::RowU8(rbuf_, r.First);
    std::span<uint8_t> last = buffer::RowU8(rbuf_, r.Last);
    const uint64_t need = 4 * static_cast<uint64_t>(r.Hi + 1);
    if (first.size() < need || last.size() < need) return false;
    // Reading and writing the same bytes would make the result depend on
    // the order of the reads and writes, which only the general loop
    // reproduces.
    const uint8_t* lo = std::min(first.data(), last.data(), std::less<const uint8_t*>());
    const uint8_t* hi =
        std::max(first.data() + first.size(), last.data() + last.size(), std::less<const uint8_t*>());
    if (overlaps(lo, static_cast<size_t>(hi - lo), image.Data.data(), image.Data.size())) return false;
  }
  *rect = r;
  return true;
}

void Canvas2D::renderNearestDirect(const Image& image, const transform::TransAffine& mapping,
                                   span::SpanInterpolatorLinear& interpolator, baseRendererAdapter& ren,
                                   pixelRect r) {
  if (r.Lo > r.Hi || r.First > r.Last) return;
  const int64_t w = image.Width();
  const int64_t h = image.Height();
  const size_t m = static_cast<size_t>(r.Hi - r.Lo + 1);
  const double cx = static_cast<double>(r.X1) + 0.5;

  // The source columns of the drawn pixels, as byte offsets, from the
  // interpolator's walk over the whole run (as the generator starts it, at
  // the pixel centres); the walk does not depend on the row. Equal
  // neighbours make up the runs of an enlargement.
  interpolator.Begin(r.X2 - r.X1, cx, static_cast<double>(r.First) + 0.5);
  span::SpanInterpolatorLinear walk = interpolator;  // a local copy stays in registers
  for (int64_t k = r.X1; k < r.Lo; ++k) walk.Next();
  columnOffsets_.resize(m);
  uint32_t* offsets = columnOffsets_.data();
  uint32_t minOffset = UINT32_MAX, maxOffset = 0;
  size_t runs = 0;
  for (size_t i = 0; i < m; ++i) {
    int64_t sx, sy;
    walk.Coordinates(&sx, &sy);
    const uint32_t offset = 4 * static_cast<uint32_t>(std::clamp<int64_t>(sx >> image::ImageSubpixelShift, 0, w - 1));
    offsets[i] = offset;
    minOffset = std::min(minOffset, offset);
    maxOffset = std::max(maxOffset, offset);
    runs += i == 0 || offsets[i - 1] != offset;
    walk.Next();
  }
  // How a row is sampled: when the drawn pixels read no more source pixels
  // than they are (1:1 or enlarging), the source pixels are tested for
  // opacity first and the row is stored at once (1:1 as one copy, runs of 4
  // or more pixels on average run by run, else through the table);
  // otherwise, and for rows with translucent pixels, the row is sampled
  // (every other pixel, as when halving, or through the table) sixteen
  // pixels at a time, and each block is stored or blended.
  const size_t sourcePixels = (maxOffset - minOffset) / 4 + 1;
  const bool testSourceFirst = sourcePixels <= m;
  const bool oneToOne = runs == m && sourcePixels == m && (m == 1 || offsets[1] > offsets[0]);
  const bool longRuns = m >= 4 * runs;
  if (longRuns) {
    columnRuns_.clear();
    for (size_t i = 0; i < m; ++i) {
      if (i > 0 && offsets[i - 1] == offsets[i]) {
        ++columnRuns_.back().Length;
      } else {
        columnRuns_.push_back({offsets[i], 1});
      }
    }
  }
  bool everyOther = m > 1;
  for (size_t i = 1; i < m && everyOther; ++i) everyOther = offsets[i] == offsets[0] + 8 * i;
  // Scratch for a block of sixteen and its covers.
  if (runColors_.size() < 16) runColors_.resize(16);
  if (fullCovers_.size() < 16) fullCovers_.resize(16, 255);
  uint8_t* scratch = reinterpret_cast<uint8_t*>(runColors_.data());

  // The rows' source rows, worked out in one go (each is a chain of
  // floating-point operations; in one loop they overlap).
  sourceRows_.resize(static_cast<size_t>(r.Last - r.First + 1));
  for (size_t i = 0; i < sourceRows_.size(); ++i) {
    sourceRows_[i] = sourceRowAt(mapping, cx, static_cast<double>(r.First + static_cast<int64_t>(i)) + 0.5, h);
  }

  int64_t previousSourceRow = -1;
  bool previousStored = false;
  for (int64_t y = r.First; y <= r.Last; ++y) {
    const int64_t sourceRow = sourceRows_[static_cast<size_t>(y - r.First)];
    if (previousStored && sourceRow == previousSourceRow) {
      pixfmtPre_->CopyFrom(rbuf_, r.Lo, y, r.Lo, y - 1, static_cast<int64_t>(m));
      continue;
    }
    previousSourceRow = sourceRow;
    // Both rows are whole (nearestDirectApplies).
    std::span<const uint8_t> srcRow = image.RenBuf()->Row(sourceRow);
    const uint8_t* src = srcRow.data();
    uint8_t* dst = rbuf_.Row(y).data() + 4 * r.Lo;
    const tableSampler table{src, offsets};
    if (testSourceFirst && pixelsOpaque(src + minOffset, sourcePixels)) {
      if (oneToOne) {
        std::memcpy(dst, src + minOffset, 4 * m);
      } else if (longRuns) {
        fillRuns(dst, src, columnRuns_);
      } else {
        storeOpaqueBlocks(dst, table, m, scratch, [](size_t, size_t, const uint8_t*) {});
      }
      previousStored = true;
      continue;
    }
    auto blend = [&](size_t first, size_t count, const uint8_t*) {
      ren.BlendColorHspan(r.Lo + static_cast<int64_t>(first), y, static_cast<int64_t>(count),
                          std::span<const RGBA8>(runColors_.data(), count),
                          std::span<const uint8_t>(fullCovers_.data(), count), 255);
    };
    if (everyOther) {
      // Groups of four whose 32 bytes of source lie inside the row.
      const size_t readable = static_cast<size_t>(srcRow.data() + srcRow.size() - (src + offsets[0]));
      const everyOtherSampler picker{src + offsets[0], readable >= 32 ? (readable - 32) / 32 + 1 : 0};
      previousStored = storeOpaqueBlocks(dst, picker, m, scratch, blend);
    } else {
      previousStored = storeOpaqueBlocks(dst, table, m, scratch, blend);
    }
  }
}

}  // namespace render::canvas2d
