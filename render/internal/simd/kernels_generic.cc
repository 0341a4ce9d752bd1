// Portable span kernels. These define the results: the instruction-set
// kernels must produce the same bytes.
#include <cstring>
#include <stdexcept>

#include "base/format.h"
#include "render/internal/simd/arith.h"
#include "render/internal/simd/implementation.h"

namespace render::simd {

// Dividing bytes by unit, instead of multiplying count by unit, keeps the check from overflowing.
// For example, 10 bytes for 3 pixels of 4 bytes gives 10 / 4 = 2 < 3, so it throws. A count of 0
// or less never throws.
void requireUnits(const char* kernel, const char* what, size_t bytes, int64_t count, uint64_t unit) {
  if (count > 0 && bytes / unit < static_cast<uint64_t>(count)) {
    throw std::out_of_range(base::Sprintf("%s: %s holds %d bytes, %d items need %d", kernel, what,
                                          static_cast<uint64_t>(bytes), count, static_cast<uint64_t>(count) * unit));
  }
}

namespace {

// A covers span with null data means no covers and is read as full cover 255. An empty span with
// non-null data counts as present and fails the check for any count above 0.
bool present(std::span<const uint8_t> covers) { return covers.data() != nullptr; }

}  // namespace

void blendColorHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> src,
                                std::span<const uint8_t> covers, int64_t count, bool premulSrc) {
  if (count <= 0) return;
  requirePixels("blendColorHspanRGBA", "dst", dst.size(), count);
  requirePixels("blendColorHspanRGBA", "src", src.size(), count);
  // covers is checked only when present, so absent covers may be empty.
  if (present(covers)) requireBytes("blendColorHspanRGBA", "covers", covers.size(), count);
  uint8_t* d = dst.data();
  const uint8_t* s = src.data();
  for (int64_t i = 0; i < count; ++i, d += 4, s += 4) {
    uint8_t a = s[3];
    if (a == 0) continue;
    uint8_t c = present(covers) ? covers[static_cast<size_t>(i)] : 255;
    if (c == 0) continue;
    // alpha is the source alpha scaled by cover. rgba8Multiply rounds a*b/255, so 200 and 128 give
    // 100, and 255 and 255 give 255.
    uint8_t alpha = rgba8Multiply(a, c);
    // For a premultiplied source, the colour scales by cover just like alpha, and each channel
    // becomes src + dst - dst*alpha.
    if (premulSrc) {
      uint8_t r = rgba8Multiply(s[0], c);
      uint8_t g = rgba8Multiply(s[1], c);
      uint8_t b = rgba8Multiply(s[2], c);
      // A scaled source that is all zero would leave dst unchanged, so the pixel is skipped.
      if ((alpha | r | g | b) == 0) continue;
      d[0] = static_cast<uint8_t>(r + d[0] - rgba8Multiply(d[0], alpha));
      d[1] = static_cast<uint8_t>(g + d[1] - rgba8Multiply(d[1], alpha));
      d[2] = static_cast<uint8_t>(b + d[2] - rgba8Multiply(d[2], alpha));
      d[3] = static_cast<uint8_t>(alpha + d[3] - rgba8Multiply(d[3], alpha));
    } else {
      // Small products round to 0 (a = 1 with c = 1 gives 0), so a straight pixel can still be
      // skipped here.
      if (alpha == 0) continue;
      // For a straight source, each colour channel moves from dst towards src by alpha, while the
      // alpha channel uses the same sum as the premultiplied path.
      d[0] = rgba8Lerp(d[0], s[0], alpha);
      d[1] = rgba8Lerp(d[1], s[1], alpha);
      d[2] = rgba8Lerp(d[2], s[2], alpha);
      d[3] = static_cast<uint8_t>(alpha + d[3] - rgba8Multiply(d[3], alpha));
    }
  }
}

void blendSolidHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                uint8_t b, uint8_t a, bool premulSrc) {
  // The run length comes from covers alone.
  int64_t n = static_cast<int64_t>(covers.size());
  requirePixels("blendSolidHspanRGBA", "dst", dst.size(), n);
  uint8_t* d = dst.data();
  for (int64_t i = 0; i < n; ++i, d += 4) {
    uint8_t c = covers[static_cast<size_t>(i)];
    // A straight colour with a = 0 changes nothing. A premultiplied one still adds sr, sg and sb
    // to dst, so only the straight case is skipped.
    if (c == 0 || (a == 0 && !premulSrc)) continue;
    // Full cover with opaque alpha overwrites the pixel, and both source forms give this same
    // result here.
    if (a == 255 && c == 255) {
      d[0] = r;
      d[1] = g;
      d[2] = b;
      d[3] = 255;
      continue;
    }
    if (premulSrc) {
      uint8_t sr = r, sg = g, sb = b, sa = a;
      // At cover 255 the colour is used as given, which saves four multiplies.
      if (c != 255) {
        sr = rgba8Multiply(r, c);
        sg = rgba8Multiply(g, c);
        sb = rgba8Multiply(b, c);
        sa = rgba8Multiply(c, a);
      }
      if ((sr | sg | sb | sa) == 0) continue;
      d[0] = static_cast<uint8_t>(sr + d[0] - rgba8Multiply(d[0], sa));
      d[1] = static_cast<uint8_t>(sg + d[1] - rgba8Multiply(d[1], sa));
      d[2] = static_cast<uint8_t>(sb + d[2] - rgba8Multiply(d[2], sa));
      d[3] = static_cast<uint8_t>(sa + d[3] - rgba8Multiply(d[3], sa));
    } else {
      // Cover times alpha gives the lerp weight for every channel.
      uint8_t alpha = rgba8Multiply(c, a);
      if (alpha == 0) continue;
      d[0] = rgba8Lerp(d[0], r, alpha);
      d[1] = rgba8Lerp(d[1], g, alpha);
      d[2] = rgba8Lerp(d[2], b, alpha);
      d[3] = static_cast<uint8_t>(alpha + d[3] - rgba8Multiply(d[3], alpha));
    }
  }
}

void blendHlineRGBAGeneric(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                           int64_t count, bool premulSrc) {
  // Counts of 0 or less return before the buffer check.
  if (count <= 0) return;
  requirePixels("blendHlineRGBA", "dst", dst.size(), count);
  uint8_t* d = dst.data();
  if (premulSrc) {
    // The cover is folded into the colour once, outside the pixel loop.
    if (cover != 255) {
      r = rgba8Multiply(r, cover);
      g = rgba8Multiply(g, cover);
      b = rgba8Multiply(b, cover);
      a = rgba8Multiply(cover, a);
    }
    // An all-zero scaled colour leaves every pixel unchanged, so the loop is skipped.
    if ((a | r | g | b) == 0) return;
    for (int64_t i = 0; i < count; ++i, d += 4) {
      d[0] = static_cast<uint8_t>(r + d[0] - rgba8Multiply(d[0], a));
      d[1] = static_cast<uint8_t>(g + d[1] - rgba8Multiply(d[1], a));
      d[2] = static_cast<uint8_t>(b + d[2] - rgba8Multiply(d[2], a));
      d[3] = static_cast<uint8_t>(a + d[3] - rgba8Multiply(d[3], a));
    }
    return;
  }
  // The straight path uses one weight, cover times alpha, for the whole line.
  uint8_t alpha = rgba8Multiply(cover, a);
  if (alpha == 0) return;
  for (int64_t i = 0; i < count; ++i, d += 4) {
    d[0] = rgba8Lerp(d[0], r, alpha);
    d[1] = rgba8Lerp(d[1], g, alpha);
    d[2] = rgba8Lerp(d[2], b, alpha);
    d[3] = static_cast<uint8_t>(alpha + d[3] - rgba8Multiply(d[3], alpha));
  }
}

// Writes the first pixel even for a count of 0 or 1, then doubles the filled
// stretch until 4*count bytes are filled.
void fillRGBAGeneric(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count) {
  // At least one pixel must fit, because the first pixel is written even for a count of 0 or less.
  requirePixels("fillRGBA", "dst", dst.size(), count > 1 ? count : 1);
  uint8_t* d = dst.data();
  d[0] = r;
  d[1] = g;
  d[2] = b;
  d[3] = a;
  size_t total = count > 1 ? static_cast<size_t>(count) * 4 : 4;
  size_t filled = 4;
  while (filled < total) {
    // Each copy takes at most the bytes already filled, so source and target never overlap. A
    // count of 5 copies 4, then 8, then 4 bytes to reach 20.
    size_t n = filled < total - filled ? filled : total - filled;
    std::memcpy(d + filled, d, n);
    filled += n;
  }
}

void copyMask1U8Generic(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("copyMask1U8", "dst", dst.size(), count);
  requireBytes("copyMask1U8", "src", src.size(), count);
  // A shared start would copy bytes onto themselves, so the call returns, and memmove handles any
  // other overlap.
  if (dst.data() == src.data()) return;
  std::memmove(dst.data(), src.data(), static_cast<size_t>(count));
}

void rgb24ToGrayU8Generic(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count) {
  if (count <= 0) return;
  requireBytes("rgb24ToGrayU8", "dst", dst.size(), count);
  requireUnits("rgb24ToGrayU8", "src", src.size(), count, 3);
  const uint8_t* s = src.data();
  for (int64_t i = 0; i < count; ++i, s += 3) {
    // The weights sum to 256, so white (255, 255, 255) gives 255 * 256 >> 8 = 255.
    dst[static_cast<size_t>(i)] = static_cast<uint8_t>((77 * uint32_t{s[0]} + 150 * uint32_t{s[1]} + 29 * uint32_t{s[2]}) >> 8);
  }
}

void premultiplyRGBAGeneric(std::span<uint8_t> buf, int64_t count) {
  if (count <= 0) return;
  requirePixels("premultiplyRGBA", "buf", buf.size(), count);
  uint8_t* p = buf.data();
  for (int64_t i = 0; i < count; ++i, p += 4) {
    uint8_t a = p[3];
    // Opaque pixels are left as they are, and alpha 0 clears the colour channels.
    if (a == 255) continue;
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    p[0] = rgba8Multiply(p[0], a);
    p[1] = rgba8Multiply(p[1], a);
    p[2] = rgba8Multiply(p[2], a);
  }
}

namespace {

// c*255/a rounded to nearest; 255 once c reaches a.
uint8_t demul8u(uint8_t c, uint8_t a) {
  // A channel at or above alpha clamps to 255. Below it, c = 64 with a = 128 gives (16320 + 64) /
  // 128 = 128.
  if (c >= a) return 255;
  return static_cast<uint8_t>((uint32_t{c} * 255 + a / 2) / a);
}

}  // namespace

void demultiplyRGBAGeneric(std::span<uint8_t> buf, int64_t count) {
  if (count <= 0) return;
  requirePixels("demultiplyRGBA", "buf", buf.size(), count);
  uint8_t* p = buf.data();
  for (int64_t i = 0; i < count; ++i, p += 4) {
    uint8_t a = p[3];
    // Alpha 0 leaves no colour to recover, so the channels become 0.
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    if (a == 255) continue;
    p[0] = demul8u(p[0], a);
    p[1] = demul8u(p[1], a);
    p[2] = demul8u(p[2], a);
  }
}

void compSrcOverHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                 uint8_t b, uint8_t a, int64_t count) {
  // Zero alpha without covers changes nothing, so the call returns before any check. With covers
  // present, every c computes to 0 and each pixel is skipped.
  if (a == 0 && !present(covers)) return;
  if (count <= 0) return;
  requirePixels("compSrcOverHspanRGBA", "dst", dst.size(), count);
  if (present(covers)) requireBytes("compSrcOverHspanRGBA", "covers", covers.size(), count);
  uint8_t* d = dst.data();
  for (int64_t i = 0; i < count; ++i, d += 4) {
    // Without covers, every pixel uses the weight a.
    uint8_t c = a;
    if (present(covers)) {
      uint8_t cv = covers[static_cast<size_t>(i)];
      c = cv == 0 ? 0 : rgba8Multiply(cv, a);
    }
    if (c == 0) continue;
    // r, g and b are scaled by c here, so they are taken as straight colour and premultiplied on
    // the fly, then added over dst reduced by c.
    d[0] = static_cast<uint8_t>(rgba8Multiply(r, c) + d[0] - rgba8Multiply(d[0], c));
    d[1] = static_cast<uint8_t>(rgba8Multiply(g, c) + d[1] - rgba8Multiply(d[1], c));
    d[2] = static_cast<uint8_t>(rgba8Multiply(b, c) + d[2] - rgba8Multiply(d[2], c));
    d[3] = static_cast<uint8_t>(c + d[3] - rgba8Multiply(d[3], c));
  }
}

}  // namespace render::simd
