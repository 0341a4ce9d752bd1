// The RGBA8 alpha-blend pixel format: which pixels of a 4-byte-per-pixel
// surface a request touches, clipped once more against the surface, with
// whole runs sent to the span kernels where the blender allows it. How one
// pixel is blended is the blender's business.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/color/rgba8.h"
#include "render/internal/order/order.h"
#include "render/internal/pixfmt/blender/rgba8_blenders.h"
#include "render/internal/pixfmt/pixfmt_base.h"
#include "render/internal/renderer/pixel_format.h"
#include "render/internal/simd/simd.h"

namespace render::pixfmt {

inline constexpr int CoverNone = 0;
inline constexpr int CoverFull = 255;
inline constexpr int CoverShift = 8;
inline constexpr int SpanExtraTail = 256;
inline constexpr int pixWidth16 = 8;

// A run of n elements at position p clipped to an axis of size s: it starts
// at p0, skips the first k elements of its lists and keeps n of them.
struct clippedSpan {
  int64_t p0;
  int64_t k;  // saturated at INT64_MAX; only compared with list sizes
  int64_t n;
};

// False when nothing of the run lies on the axis.
inline bool clipSpan(int64_t p, int64_t n, int64_t s, clippedSpan* out) {
  using i128 = __int128;
  if (s <= 0 || p >= s || n <= 0 || i128{p} + n <= 0) return false;
  int64_t p0 = std::max<int64_t>(p, 0);
  i128 k = i128{p0} - p;
  out->p0 = p0;
  out->k = k > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(k);
  out->n = i128{p} + n > s ? s - p0 : static_cast<int64_t>(n - k);
  return true;
}

// A list for the run advanced past the run's clipped-off start, and the
// run's length n cut to what is left of it; false when the list ends before
// the run starts.
template <class T>
bool trimList(std::span<const T>& list, const clippedSpan& s, int64_t* n) {
  if (static_cast<uint64_t>(s.k) >= list.size()) return false;
  list = list.subspan(static_cast<size_t>(s.k));
  *n = std::min<int64_t>(*n, static_cast<int64_t>(list.size()));
  return true;
}

template <class CS, class Blender>
class PixFmtAlphaBlendRGBA final : public pixFmtRGBABase<PixFmtAlphaBlendRGBA<CS, Blender>, Blender> {
  static_assert(std::is_same_v<color::RGBA8<CS>, renderer::PixelFormat::Color>,
                "the pixel format interface is over linear RGBA8 colours");
  using Base = pixFmtRGBABase<PixFmtAlphaBlendRGBA<CS, Blender>, Blender>;
  using Base::blender_, Base::InBounds, Base::InRow, Base::PixelAt, Base::rbuf_;

 public:
  using typename Base::Color, typename Base::ColorSpan, typename Base::CoverSpan;
  using Base::CopyPixel, Base::Height, Base::Width;

  // The buffer is shared with other formats and must outlive this one.
  explicit PixFmtAlphaBlendRGBA(buffer::RenderingBuffer<uint8_t>& rbuf) : Base(rbuf, Blender{}) {}

  void BlendPixel(int64_t x, int64_t y, Color c, uint8_t cover) override {
    if (!InBounds(x, y) || c.A == 0) return;
    if (c.A == 255 && cover == 255) {
      CopyPixel(x, y, c);
      return;
    }
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if (InRow(row, x)) blender_.BlendPix(PixelAt(row, x), c.R, c.G, c.B, c.A, cover);
  }

  void CopyHline(int64_t x, int64_t y, int64_t len, Color c) override {
    if (y < 0 || y >= Height() || len <= 0) return;
    clippedSpan s;
    if (!clipSpan(x, len, Width(), &s)) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if constexpr (blender::RawRGBAOrder<Blender>) {
      uint8_t px[4];
      px[Blender::IdxR()] = c.R;
      px[Blender::IdxG()] = c.G;
      px[Blender::IdxB()] = c.B;
      px[Blender::IdxA()] = c.A;
      // The fill clamps the run to the row, so a short row is never overrun.
      if (static_cast<uint64_t>(s.p0) < row.size() / 4) {
        simd::FillRGBA(row.subspan(static_cast<size_t>(4 * s.p0)), px[0], px[1], px[2], px[3], s.n);
      }
    } else {
      for (int64_t i = 0; i < s.n; ++i) {
        if (InRow(row, s.p0 + i)) blender_.SetPlain(PixelAt(row, s.p0 + i), c.R, c.G, c.B, c.A);
      }
    }
  }

  void BlendHline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    if (y < 0 || y >= Height() || len <= 0 || c.A == 0) return;
    clippedSpan s;
    if (!clipSpan(x, len, Width(), &s)) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if constexpr (blender::RGBAFastBlender<Blender>) {
      if (FastPathEnabled() && RunFits(row, s.p0, s.n)) {
        if constexpr (kOrder0123) {
          simd::BlendHlineRGBA(row.subspan(static_cast<size_t>(4 * s.p0)), c.R, c.G, c.B, c.A, cover, s.n,
                               kPremulSrc);
        } else if (c.A == 255 && cover == 255) {
          for (int64_t i = 0; i < s.n; ++i) Store(row, s.p0 + i, c.R, c.G, c.B, 255);
        } else {
          blendHlineFast(row, s.p0, s.n, c, cover);
        }
        return;
      }
    }
    for (int64_t i = 0; i < s.n; ++i) {
      if (InRow(row, s.p0 + i)) blender_.BlendPix(PixelAt(row, s.p0 + i), c.R, c.G, c.B, c.A, cover);
    }
  }

  void BlendSolidHspan(int64_t x, int64_t y, int64_t len, Color c, CoverSpan covers) override {
    if (y < 0 || y >= Height() || len <= 0 || c.A == 0) return;
    clippedSpan s;
    if (!clipSpan(x, len, Width(), &s)) return;
    const bool hasCovers = covers.data() != nullptr;
    int64_t n = s.n;
    if (hasCovers && (!trimList(covers, s, &n) || n < 1)) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    if constexpr (blender::RGBAFastBlender<Blender>) {
      if (FastPathEnabled() && RunFits(row, s.p0, n)) {
        if (kOrder0123 && hasCovers) {
          simd::BlendSolidHspanRGBA(row.subspan(static_cast<size_t>(4 * s.p0)), covers.first(static_cast<size_t>(n)),
                                    c.R, c.G, c.B, c.A, kPremulSrc);
        } else {
          blendSolidHspanFast(row, s.p0, n, c, hasCovers ? covers : CoverSpan());
        }
        return;
      }
    }
    if (hasCovers) {
      for (int64_t i = 0; i < n; ++i) {
        uint8_t cv = covers[static_cast<size_t>(i)];
        if (cv == 0) continue;
        if (c.A == 255 && cv == 255) {
          CopyPixel(s.p0 + i, y, c);
        } else if (InRow(row, s.p0 + i)) {
          blender_.BlendPix(PixelAt(row, s.p0 + i), c.R, c.G, c.B, c.A, cv);
        }
      }
    } else if (c.A == 255) {
      CopyHline(s.p0, y, n, c);
    } else {
      for (int64_t i = 0; i < n; ++i) {
        if (InRow(row, s.p0 + i)) blender_.BlendPix(PixelAt(row, s.p0 + i), c.R, c.G, c.B, c.A, 255);
      }
    }
  }

  // The road every span of a scaled image takes: with covers, on the
  // premultiplied format, the run goes to the span kernel, which gives the
  // same bytes on every processor.
  void BlendColorHspan(int64_t x, int64_t y, int64_t len, ColorSpan colors, CoverSpan covers,
                       uint8_t cover) override {
    if (y < 0 || y >= Height() || len <= 0 || colors.empty()) return;
    clippedSpan s;
    if (!clipSpan(x, len, Width(), &s)) return;
    int64_t n = s.n;
    if (!trimList(colors, s, &n)) return;
    const bool hasCovers = covers.data() != nullptr;
    if ((hasCovers && !trimList(covers, s, &n)) || n <= 0) return;
    std::span<uint8_t> row = buffer::RowU8(*rbuf_, y);
    auto coverAt = [&](int64_t i) -> uint8_t {
      return hasCovers && static_cast<uint64_t>(i) < covers.size() ? covers[static_cast<size_t>(i)] : cover;
    };
    if constexpr (blender::RGBAFastBlender<Blender>) {
      if (FastPathEnabled() && RunFits(row, s.p0, n)) {
        if (kOrder0123 && hasCovers) {
          std::span<const uint8_t> src(reinterpret_cast<const uint8_t*>(colors.data()), static_cast<size_t>(4 * n));
          simd::BlendColorHspanRGBA(row.subspan(static_cast<size_t>(4 * s.p0)), src,
                                    covers.first(static_cast<size_t>(n)), n, kPremulSrc);
          return;
        }
        for (int64_t i = 0; i < n; ++i) {
          BlendFastPixel(PixelAt(row, s.p0 + i), colors[static_cast<size_t>(i)], coverAt(i));
        }
        return;
      }
    }
    for (int64_t i = 0; i < n; ++i) {
      const Color& c = colors[static_cast<size_t>(i)];
      if (c.A == 0) continue;
      BlendPixel(s.p0 + i, y, c, coverAt(i));
    }
  }

  void CopyColorHspan(int64_t x, int64_t y, int64_t len, ColorSpan colors) override {
    if (y < 0 || y >= Height()) return;
    clippedSpan s;
    if (!clipSpan(x, len, Width(), &s)) return;
    int64_t n = s.n;
    if (!trimList(colors, s, &n)) return;
    for (int64_t i = 0; i < n; ++i) CopyPixel(s.p0 + i, y, colors[static_cast<size_t>(i)]);
  }

  void BlendVline(int64_t x, int64_t y, int64_t len, Color c, uint8_t cover) override {
    if (x < 0 || x >= Width() || c.A == 0) return;
    clippedSpan s;
    if (!clipSpan(y, len, Height(), &s)) return;
    for (int64_t i = 0; i < s.n; ++i) BlendPixel(x, s.p0 + i, c, cover);
  }

  void CopyVline(int64_t x, int64_t y, int64_t len, Color c) override {
    if (x < 0 || x >= Width()) return;
    clippedSpan s;
    if (!clipSpan(y, len, Height(), &s)) return;
    for (int64_t i = 0; i < s.n; ++i) CopyPixel(x, s.p0 + i, c);
  }

  void BlendSolidVspan(int64_t x, int64_t y, int64_t len, Color c, CoverSpan covers) override {
    if (x < 0 || x >= Width() || c.A == 0) return;
    clippedSpan s;
    if (!clipSpan(y, len, Height(), &s)) return;
    if (covers.data() == nullptr) {
      for (int64_t i = 0; i < s.n; ++i) BlendPixel(x, s.p0 + i, c, 255);
      return;
    }
    int64_t n = s.n;
    if (!trimList(covers, s, &n)) return;
    for (int64_t i = 0; i < n; ++i) {
      uint8_t cv = covers[static_cast<size_t>(i)];
      if (cv != 0) BlendPixel(x, s.p0 + i, c, cv);
    }
  }

  void BlendColorVspan(int64_t x, int64_t y, int64_t len, ColorSpan colors, CoverSpan covers,
                       uint8_t cover) override {
    if (x < 0 || x >= Width() || colors.empty()) return;
    clippedSpan s;
    if (!clipSpan(y, len, Height(), &s)) return;
    int64_t n = s.n;
    if (!trimList(colors, s, &n)) return;
    const bool hasCovers = covers.data() != nullptr;
    if (hasCovers && !trimList(covers, s, &n)) return;
    for (int64_t i = 0; i < n; ++i) {
      const Color& c = colors[static_cast<size_t>(i)];
      if (c.A == 0) continue;
      BlendPixel(x, s.p0 + i, c, hasCovers ? covers[static_cast<size_t>(i)] : cover);
    }
  }

  void CopyColorVspan(int64_t x, int64_t y, int64_t len, ColorSpan colors) override {
    if (x < 0 || x >= Width()) return;
    clippedSpan s;
    if (!clipSpan(y, len, Height(), &s)) return;
    int64_t n = s.n;
    if (!trimList(colors, s, &n)) return;
    for (int64_t i = 0; i < n; ++i) CopyPixel(x, s.p0 + i, colors[static_cast<size_t>(i)]);
  }

  // Copies len pixels, unblended, from row ysrc of from (starting at column
  // xsrc) to row ydst of this surface (starting at column xdst). The run is
  // cut where it leaves either surface or either row. from may be this
  // format's own buffer: an overlapping run is moved, not smeared.
  void CopyFrom(const buffer::RenderingBuffer<uint8_t>& from, int64_t xdst, int64_t ydst, int64_t xsrc,
                int64_t ysrc, int64_t len) {
    if (len <= 0 || ydst < 0 || ydst >= Height()) return;
    std::span<uint8_t> src = buffer::RowU8(from, ysrc);
    std::span<uint8_t> dst = buffer::RowU8(*rbuf_, ydst);
    const int64_t srcPixels = std::min<int64_t>(from.Width(), static_cast<int64_t>(src.size() / 4));
    const int64_t dstPixels = std::min<int64_t>(Width(), static_cast<int64_t>(dst.size() / 4));
    using i128 = __int128;
    i128 skip = 0;  // the part left of either surface
    if (xsrc < 0) skip = -i128{xsrc};
    if (xdst < 0) skip = std::max<i128>(skip, -i128{xdst});
    if (skip >= len) return;
    const i128 xs = i128{xsrc} + skip;
    const i128 xd = i128{xdst} + skip;
    if (xs >= srcPixels || xd >= dstPixels) return;
    const i128 n = std::min<i128>(i128{len} - skip, std::min<i128>(srcPixels - xs, dstPixels - xd));
    if (n <= 0) return;
    std::memmove(dst.data() + 4 * static_cast<size_t>(xd), src.data() + 4 * static_cast<size_t>(xs),
                 4 * static_cast<size_t>(n));
  }

 private:
  static constexpr bool OrderIs0123() {
    if constexpr (blender::RawRGBAOrder<Blender>) {
      return Blender::IdxR() == 0 && Blender::IdxG() == 1 && Blender::IdxB() == 2 && Blender::IdxA() == 3;
    } else {
      return false;
    }
  }
  static constexpr bool kOrder0123 = OrderIs0123();

  static constexpr bool IsPremulSrc() {
    if constexpr (blender::RGBAFastBlender<Blender>) {
      return Blender::PremulSrc();
    } else {
      return false;
    }
  }
  static constexpr bool kPremulSrc = IsPremulSrc();

  bool FastPathEnabled() const {
    if constexpr (blender::RGBAFastPathDisabler<Blender>) {
      return !blender_.DisableRGBAFastPath();
    } else {
      return true;
    }
  }

  // Whether the row holds all of pixels x0 .. x0 + n - 1 (x0, n >= 0).
  static bool RunFits(std::span<uint8_t> row, int64_t x0, int64_t n) {
    return static_cast<uint64_t>(x0) + static_cast<uint64_t>(n) <= row.size() / 4;
  }
  static void Store(std::span<uint8_t> row, int64_t x, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = row.data() + 4 * x;
    p[Blender::IdxR()] = r;
    p[Blender::IdxG()] = g;
    p[Blender::IdxB()] = b;
    p[Blender::IdxA()] = a;
  }

  // d = s + d - d*a/255 on every channel, s premultiplied.
  static void PrelerpPixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t& dr = p[Blender::IdxR()];
    uint8_t& dg = p[Blender::IdxG()];
    uint8_t& db = p[Blender::IdxB()];
    uint8_t& da = p[Blender::IdxA()];
    dr = static_cast<uint8_t>(r + dr - color::RGBA8Multiply(dr, a));
    dg = static_cast<uint8_t>(g + dg - color::RGBA8Multiply(dg, a));
    db = static_cast<uint8_t>(b + db - color::RGBA8Multiply(db, a));
    da = static_cast<uint8_t>(a + da - color::RGBA8Multiply(da, a));
  }

  // Colour lerped towards s by alpha, alpha byte alpha + d - d*alpha/255.
  static void LerpPixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    uint8_t& dr = p[Blender::IdxR()];
    uint8_t& dg = p[Blender::IdxG()];
    uint8_t& db = p[Blender::IdxB()];
    uint8_t& da = p[Blender::IdxA()];
    dr = color::RGBA8Lerp(dr, r, alpha);
    dg = color::RGBA8Lerp(dg, g, alpha);
    db = color::RGBA8Lerp(db, b, alpha);
    da = static_cast<uint8_t>(alpha + da - color::RGBA8Multiply(da, alpha));
  }

  // The source after its cover, as MixPixel takes it: a premultiplied
  // source is scaled on every channel, a straight one on alpha only. False
  // when the blend would leave the pixel as it is.
  static bool CoveredSource(Color c, uint8_t cover, Color* out) {
    if constexpr (kPremulSrc) {
      *out = c;
      return blender::coverPremultipliedSource(out->R, out->G, out->B, out->A, cover);
    } else {
      *out = {c.R, c.G, c.B, color::RGBA8Multiply(cover, c.A)};
      return out->A != 0;
    }
  }

  // One pixel blended with a covered source: prelerp when the source is
  // premultiplied, else lerp.
  static void MixPixel(uint8_t* p, Color s) {
    if constexpr (kPremulSrc) {
      PrelerpPixel(p, s.R, s.G, s.B, s.A);
    } else {
      LerpPixel(p, s.R, s.G, s.B, s.A);
    }
  }

  // The per-pixel arithmetic of the fast route (the span kernel's, written
  // for any channel order).
  void BlendFastPixel(blender::PixelView p, const Color& c, uint8_t cover) const {
    if (c.A == 0 || cover == 0) return;
    Color s;
    if (CoveredSource(c, cover, &s)) MixPixel(p.data(), s);
  }

  // One colour over a run of the fast route, with a cover per pixel or none.
  static void blendSolidHspanFast(std::span<uint8_t> row, int64_t x0, int64_t n, Color c, CoverSpan covers) {
    uint8_t* p = row.data() + 4 * x0;
    if (covers.data() == nullptr) {
      for (int64_t i = 0; i < n; ++i, p += 4) MixPixel(p, c);
      return;
    }
    for (int64_t i = 0; i < n; ++i, p += 4) {
      uint8_t cv = covers[static_cast<size_t>(i)];
      if (cv == 0) continue;
      if (cv == 255 && c.A == 255) {
        Store(row, x0 + i, c.R, c.G, c.B, c.A);
        continue;
      }
      Color s;
      if (CoveredSource(c, cv, &s)) MixPixel(p, s);
    }
  }

  // One colour at one cover over a run of the fast route.
  static void blendHlineFast(std::span<uint8_t> row, int64_t x0, int64_t n, Color c, uint8_t cover) {
    Color s;
    if (!CoveredSource(c, cover, &s)) return;
    uint8_t* p = row.data() + 4 * x0;
    for (int64_t i = 0; i < n; ++i, p += 4) MixPixel(p, s);
  }
};

template <class CS, class Blender>
PixFmtAlphaBlendRGBA<CS, Blender> NewPixFmtAlphaBlendRGBA(buffer::RenderingBuffer<uint8_t>& rbuf) {
  return PixFmtAlphaBlendRGBA<CS, Blender>(rbuf);
}

using PixFmtRGBA32Pre = PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Pre<color::Linear, order::RGBA>>;
using PixFmtRGBA32Plain = PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Plain<color::Linear, order::RGBA>>;
using PixFmtRGBA32PlainFixed =
    PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8PlainFixed<color::Linear, order::RGBA>>;

extern template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Pre<color::Linear, order::RGBA>>;
extern template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Plain<color::Linear, order::RGBA>>;
extern template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8PlainFixed<color::Linear, order::RGBA>>;

// Premultiplied colours into a premultiplied surface.
PixFmtRGBA32Pre NewPixFmtRGBA32Pre(buffer::RenderingBuffer<uint8_t>& rbuf);
// Straight colours into a straight surface.
PixFmtRGBA32Plain NewPixFmtRGBA32Plain(buffer::RenderingBuffer<uint8_t>& rbuf);
// The same with the fixed-point blend (the facade's high-precision choice).
PixFmtRGBA32PlainFixed NewPixFmtRGBA32PlainFixed(buffer::RenderingBuffer<uint8_t>& rbuf);

}  // namespace render::pixfmt
