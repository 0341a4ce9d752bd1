// The render loop: sweeps a rasterizer row by row and, for each run of
// covered pixels, lets a span generator produce the colours and the base
// renderer blend them with the run's coverage.
//
// The interfaces are concepts, so the loop binds statically to concrete
// types and equally to abstract classes that a caller chooses at run time.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>

#include "render/internal/color/rgba8.h"
#include "render/internal/scanline/scanline.h"
#include "render/internal/scanline/scanline_u8.h"

namespace render::renderer::scanline {

using Color = color::RGBA8<color::Linear>;

template <class R, class SL = render::scanline::Scanline>
concept RasterizerInterface = requires(R& r, SL& sl) {
  { r.MaxX() } -> std::convertible_to<int64_t>;
  { r.MinX() } -> std::convertible_to<int64_t>;
  { r.RewindScanlines() } -> std::convertible_to<bool>;
  { r.SweepScanline(sl) } -> std::convertible_to<bool>;
};

// Allocate(length): length colours, valid until the next call.
template <class A>
concept SpanAllocatorInterface = requires(A& a, int64_t length) {
  { a.Allocate(length) } -> std::convertible_to<std::span<Color>>;
};

// Generate(colors, x, y, length) fills the colours of the run that starts at
// (x, y); Prepare runs once per drawing before the first run.
template <class G>
concept SpanGeneratorInterface = requires(G& g, std::span<Color> colors, int64_t v) {
  g.Generate(colors, v, v, v);
  g.Prepare();
};

template <class B>
concept BaseRendererInterface =
    requires(B& b, int64_t v, std::span<const Color> colors, std::span<const uint8_t> covers, Color c,
             uint8_t cover) {
      b.BlendColorHspan(v, v, v, colors, covers, cover);
      b.BlendHline(v, v, v, c, cover);
      b.BlendSolidHspan(v, v, v, c, covers);
    };

namespace detail {

template <class Ren, class Alloc, class Gen>
void RenderSpan(int64_t x, int64_t y, int64_t len, std::span<const uint8_t> covers, Ren& ren,
                Alloc& alloc, Gen& spanGen) {
  int64_t n = len < 0 ? -len : len;
  std::span<Color> colors = alloc.Allocate(n);
  spanGen.Generate(colors, x, y, n);
  uint8_t cover = covers.empty() ? 0 : covers[0];
  ren.BlendColorHspan(x, y, n, colors, len < 0 ? std::span<const uint8_t>() : covers, cover);
}

template <class Ren, class Alloc, class Gen>
void RenderScanlineU8(const render::scanline::ScanlineU8& sl, Ren& ren, Alloc& alloc, Gen& spanGen) {
  int64_t y = sl.Y();
  for (const render::scanline::Span& s : sl.Spans()) {
    RenderSpan(s.X, y, s.Len, s.Covers, ren, alloc, spanGen);
  }
}

}  // namespace detail

// Draws the row that sl holds. The unpacked scanline's runs are read
// directly; any other scanline through its iterator.
template <class SL, BaseRendererInterface Ren, SpanAllocatorInterface Alloc, SpanGeneratorInterface Gen>
  requires std::derived_from<SL, render::scanline::Scanline>
void RenderScanlineAA(SL& sl, Ren& ren, Alloc& alloc, Gen& spanGen) {
  if constexpr (std::derived_from<SL, render::scanline::ScanlineU8>) {
    detail::RenderScanlineU8(sl, ren, alloc, spanGen);
    return;
  } else {
    if (const auto* u8 = dynamic_cast<const render::scanline::ScanlineU8*>(&sl)) {
      detail::RenderScanlineU8(*u8, ren, alloc, spanGen);
      return;
    }
    int64_t y = sl.Y();
    int64_t n = sl.NumSpans();
    if (n <= 0) return;
    render::scanline::ScanlineIterator& it = sl.BeginIterator();
    for (int64_t k = 0;; ++k) {
      render::scanline::SpanInfo s = it.GetSpan();
      detail::RenderSpan(s.X, y, s.Len, s.Covers, ren, alloc, spanGen);
      if (k + 1 >= n) break;
      it.Next();
    }
  }
}

// Sweeps ras into sl row by row and draws every row. Nothing is called
// (not even Reset or Prepare) when the rasterizer has nothing to draw.
template <class Ras, class SL, BaseRendererInterface Ren, SpanAllocatorInterface Alloc,
          SpanGeneratorInterface Gen>
  requires std::derived_from<SL, render::scanline::Scanline> && RasterizerInterface<Ras, SL>
void RenderScanlinesAA(Ras& ras, SL& sl, Ren& ren, Alloc& alloc, Gen& spanGen) {
  if (!ras.RewindScanlines()) return;
  sl.Reset(ras.MinX(), ras.MaxX());
  spanGen.Prepare();
  while (ras.SweepScanline(sl)) RenderScanlineAA(sl, ren, alloc, spanGen);
}

}  // namespace render::renderer::scanline
