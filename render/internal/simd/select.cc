// The selection layer of the instruction-set kernels: per call it decides
// whether the vector routine applies or the portable kernel must run, and it
// checks the buffers the routine will touch (the routines check nothing).
#include <algorithm>

#include "render/internal/simd/arith.h"
#include "render/internal/simd/implementation.h"
#include "render/internal/simd/vector_routines.h"

namespace render::simd {

namespace {

// A covers span counts as present by its pointer alone: a null pointer means there are no covers,
// while an empty span with a non-null pointer still counts as present.
bool present(std::span<const uint8_t> covers) { return covers.data() != nullptr; }

// True when the two byte ranges share memory without starting together.
bool partlyOverlap(const uint8_t* a, const uint8_t* b, int64_t n) {
  // Compares addresses as unsigned integers. For a = 100, b = 104 and n = 8, the test is 100 !=
  // 104, 100 < 112 and 104 < 108, so the result is true. Ranges that start at the same address
  // return false, because a forward copy onto itself writes back the same bytes.
  auto pa = reinterpret_cast<uintptr_t>(a);
  auto pb = reinterpret_cast<uintptr_t>(b);
  auto un = static_cast<uintptr_t>(n);
  return pa != pb && pa < pb + un && pb < pa + un;
}

}  // namespace

void fillRGBASSE2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count) {
  if (count <= 0) return;
  // The vector routine checks nothing, so dst is checked here for count whole pixels before the
  // routine stores 16 bytes at a time.
  requirePixels("fillRGBASSE2", "dst", dst.size(), count);
  fillRGBASSE2Asm(dst.data(), packRGBA(r, g, b, a), count);
}

void fillRGBAAVX2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count) {
  if (count <= 0) return;
  requirePixels("fillRGBAAVX2", "dst", dst.size(), count);
  fillRGBAAVX2Asm(dst.data(), packRGBA(r, g, b, a), count);
}

// The vector copies run forwards a register at a time, so ranges that only
// partly overlap go to the portable copy (memmove), which keeps the data.
void copyMask1U8SSE41(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("copyMask1U8SSE41", "dst", dst.size(), count);
  requireBytes("copyMask1U8SSE41", "src", src.size(), count);
  // Only copies of at most 128 bytes that do not partly overlap reach the vector routine. For
  // example, count = 200 takes the portable copy even when the buffers are disjoint.
  if (count > 128 || partlyOverlap(dst.data(), src.data(), count)) {
    copyMask1U8Generic(dst, src, count);
    return;
  }
  copyMask1U8SSE41Asm(dst.data(), src.data(), count);
}

void copyMask1U8AVX2(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("copyMask1U8AVX2", "dst", dst.size(), count);
  requireBytes("copyMask1U8AVX2", "src", src.size(), count);
  if (count > 128 || partlyOverlap(dst.data(), src.data(), count)) {
    copyMask1U8Generic(dst, src, count);
    return;
  }
  copyMask1U8AVX2Asm(dst.data(), src.data(), count);
}

// A block of 4 pixels reads 16 source bytes (4 beyond its 12), so the last
// block must leave that margin inside src.
void rgb24ToGrayU8SSE41(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("rgb24ToGrayU8SSE41", "dst", dst.size(), count);
  requireUnits("rgb24ToGrayU8SSE41", "src", src.size(), count, 3);
  int64_t blocks = 0;
  // The block count is limited both by whole groups of 4 pixels and by how many 16-byte reads fit
  // in src. For count = 8 and src.size() = 24, this gives min(2, (24 - 16) / 12 + 1) = 1: a second
  // block would read bytes 12..28, past the end, so pixels 4..7 go to the portable kernel. When
  // src is shorter than 16 bytes, every pixel does.
  if (src.size() >= 16) blocks = std::min<int64_t>(count / 4, static_cast<int64_t>((src.size() - 16) / 12) + 1);
  if (blocks > 0) rgb24ToGrayU8SSE41Asm(dst.data(), src.data(), blocks);
  // The remainder starts 4 * blocks pixels into dst and 12 * blocks bytes into src. When count - 4
  // * blocks is zero, the portable kernel gets a zero count.
  rgb24ToGrayU8Generic(dst.subspan(static_cast<size_t>(4 * blocks)), src.subspan(static_cast<size_t>(12 * blocks)),
                       count - 4 * blocks);
}

// A block of 8 pixels reads 28 source bytes (4 beyond its 24).
void rgb24ToGrayU8AVX2(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("rgb24ToGrayU8AVX2", "dst", dst.size(), count);
  requireUnits("rgb24ToGrayU8AVX2", "src", src.size(), count, 3);
  int64_t blocks = 0;
  // For count = 16 and src.size() = 48, this gives min(2, (48 - 28) / 24 + 1) = 1 block. The other
  // 8 pixels go to the SSE4.1 path with 24 source bytes, which runs one 4-pixel block and leaves
  // the last 4 pixels to the portable kernel.
  if (src.size() >= 28) blocks = std::min<int64_t>(count / 8, static_cast<int64_t>((src.size() - 28) / 24) + 1);
  if (blocks > 0) rgb24ToGrayU8AVX2Asm(dst.data(), src.data(), blocks);
  rgb24ToGrayU8SSE41(dst.subspan(static_cast<size_t>(8 * blocks)), src.subspan(static_cast<size_t>(24 * blocks)),
                     count - 8 * blocks);
}

// Splits the covers into maximal runs. Each run of 255s becomes one call to fill with the opaque
// pattern, and each run of other values becomes one portable blend at alpha 255. For covers {255,
// 255, 10, 0, 255}, this makes a fill of 2 pixels, a portable blend of 2 pixels and a fill of 1
// pixel. Any alpha other than 255 sends the whole span to the portable kernel.
void blendSolidHspanRGBAWithRunFill(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                    uint8_t b, uint8_t a, bool premulSrc, runFillFunc fill) {
  if (covers.empty()) return;
  if (a != 255) {
    blendSolidHspanRGBAGeneric(dst, covers, r, g, b, a, premulSrc);
    return;
  }
  size_t n = covers.size();
  requirePixels("blendSolidHspanRGBAWithRunFill", "dst", dst.size(), static_cast<int64_t>(n));
  const uint32_t pattern = packRGBA(r, g, b, 255);
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    if (covers[i] == 255) {
      while (j < n && covers[j] == 255) ++j;
      fill(dst.data() + 4 * i, pattern, static_cast<int64_t>(j - i));
    } else {
      while (j < n && covers[j] != 255) ++j;
      // The subspans start at pixel i, so both dst and covers stay aligned to the same pixel
      // index.
      blendSolidHspanRGBAGeneric(dst.subspan(4 * i, 4 * (j - i)), covers.subspan(i, j - i), r, g, b, 255, premulSrc);
    }
    i = j;
  }
}

void blendSolidHspanRGBASSE2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                             uint8_t b, uint8_t a, bool premulSrc) {
  // The SSE2 table uses the SSE2 fill for the opaque runs.
  blendSolidHspanRGBAWithRunFill(dst, covers, r, g, b, a, premulSrc, fillRGBASSE2Asm);
}

void blendSolidHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, bool premulSrc) {
  // Premultiplied sources never reach the vector routine, even for an empty span.
  if (premulSrc) {
    blendSolidHspanRGBAGeneric(dst, covers, r, g, b, a, premulSrc);
    return;
  }
  if (covers.empty()) return;
  requirePixels("blendSolidHspanRGBASSE41", "dst", dst.size(), static_cast<int64_t>(covers.size()));
  // The pattern's alpha byte is forced to 255, and a travels separately. The routine scales each
  // cover by a unless a is 255.
  blendSolidHspanRGBASSE41Asm(dst.data(), covers.data(), packRGBA(r, g, b, 255), a,
                              static_cast<int64_t>(covers.size()));
}

void blendSolidHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                             uint8_t b, uint8_t a, bool premulSrc) {
  if (premulSrc) {
    blendSolidHspanRGBAGeneric(dst, covers, r, g, b, a, premulSrc);
    return;
  }
  if (covers.empty()) return;
  requirePixels("blendSolidHspanRGBAAVX2", "dst", dst.size(), static_cast<int64_t>(covers.size()));
  blendSolidHspanRGBAAVX2Asm(dst.data(), covers.data(), packRGBA(r, g, b, 255), a,
                             static_cast<int64_t>(covers.size()));
}

namespace {

// Shared by the SSE4.1 and AVX2 tables. They differ only in the fill used when the combined alpha
// is 255; partial alpha uses the SSE4.1 blend routine in both.
void blendHlineVector(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                      int64_t count, bool premulSrc, runFillFunc fill, const char* kernel) {
  if (premulSrc) {
    blendHlineRGBAGeneric(dst, r, g, b, a, cover, count, premulSrc);
    return;
  }
  // The colour alpha and the line cover are combined into one weight. A weight of 0 leaves dst
  // unchanged.
  uint8_t alpha = rgba8Multiply(a, cover);
  if (alpha == 0 || count <= 0) return;
  requirePixels(kernel, "dst", dst.size(), count);
  if (alpha == 255) {
    fill(dst.data(), packRGBA(r, g, b, a), count);
  } else {
    // The pattern carries alpha 255, so the alpha channel of dst moves towards 255 by the same
    // weight as the colour channels.
    blendHlineRGBASSE41Asm(dst.data(), packRGBA(r, g, b, 255), alpha, count);
  }
}

}  // namespace

void blendHlineRGBASSE41(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                         int64_t count, bool premulSrc) {
  blendHlineVector(dst, r, g, b, a, cover, count, premulSrc, fillRGBASSE2Asm, "blendHlineRGBASSE41");
}

void blendHlineRGBAAVX2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                        int64_t count, bool premulSrc) {
  blendHlineVector(dst, r, g, b, a, cover, count, premulSrc, fillRGBAAVX2Asm, "blendHlineRGBAAVX2");
}

// Only an opaque colour at full cover has a vector form here: a fill.
void blendHlineRGBASSE2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                        int64_t count, bool premulSrc) {
  // Only a combined weight of exactly 255 is filled; every other weight, and every premultiplied
  // source, takes the portable kernel.
  if (premulSrc || rgba8Multiply(a, cover) < 255) {
    blendHlineRGBAGeneric(dst, r, g, b, a, cover, count, premulSrc);
    return;
  }
  if (count <= 0) return;
  requirePixels("blendHlineRGBASSE2", "dst", dst.size(), count);
  fillRGBASSE2Asm(dst.data(), packRGBA(r, g, b, a), count);
}

void blendColorHspanRGBASSE2(std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc) {
  // The SSE2 table has no vector colour blend, so this call always runs the portable kernel.
  blendColorHspanRGBAGeneric(dst, src, covers, count, premulSrc);
}

namespace {

void blendColorHspanVector(std::span<uint8_t> dst, std::span<const uint8_t> src, std::span<const uint8_t> covers,
                           int64_t count, bool premulSrc, const char* kernel) {
  // Premultiplied runs always take the portable kernel, so images drawn
  // through them are the same bytes on every processor.
  if (premulSrc || !present(covers)) {
    blendColorHspanRGBAGeneric(dst, src, covers, count, premulSrc);
    return;
  }
  if (count <= 0) return;
  requirePixels(kernel, "dst", dst.size(), count);
  requirePixels(kernel, "src", src.size(), count);
  // Covers are read one byte per pixel, so they need count bytes, while dst and src need count
  // pixels.
  requireBytes(kernel, "covers", covers.size(), count);
  // This shared routine serves both the SSE4.1 and the AVX2 tables.
  blendColorHspanRGBASSE41Asm(dst.data(), src.data(), covers.data(), count);
}

}  // namespace

void blendColorHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> src,
                              std::span<const uint8_t> covers, int64_t count, bool premulSrc) {
  blendColorHspanVector(dst, src, covers, count, premulSrc, "blendColorHspanRGBASSE41");
}

void blendColorHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc) {
  blendColorHspanVector(dst, src, covers, count, premulSrc, "blendColorHspanRGBAAVX2");
}

void premultiplyRGBASSE41(std::span<uint8_t> buf, int64_t count) {
  if (count <= 0) return;
  requirePixels("premultiplyRGBASSE41", "buf", buf.size(), count);
  premultiplyRGBASSE41Asm(buf.data(), count);
}

void compSrcOverHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a, int64_t count) {
  // Only coverless spans are vectorised; any span with covers runs the portable kernel.
  if (present(covers)) {
    compSrcOverHspanRGBAGeneric(dst, covers, r, g, b, a, count);
    return;
  }
  // With a = 0, the result d - mul(d, 0) + 0 would equal d, so nothing is written.
  if (a == 0 || count <= 0) return;
  requirePixels("compSrcOverHspanRGBASSE41", "dst", dst.size(), count);
  // The pattern holds the colour premultiplied by a, with a itself in the alpha byte, as the
  // routine's d - mul(d, a) + P form requires.
  uint32_t pattern = packRGBA(rgba8Multiply(r, a), rgba8Multiply(g, a), rgba8Multiply(b, a), a);
  compSrcOverHspanRGBASSE41Asm(dst.data(), pattern, a, count);
}

void compSrcOverHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, int64_t count) {
  // There is no separate AVX2 routine; the SSE4.1 path handles both tables.
  compSrcOverHspanRGBASSE41(dst, covers, r, g, b, a, count);
}

}  // namespace render::simd
