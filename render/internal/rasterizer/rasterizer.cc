#include "render/internal/rasterizer/clip.h"
#include "render/internal/rasterizer/rasterizer_scanline_aa.h"

namespace render::rasterizer {

int64_t IntConv::Upscale(double v) {
  // 2^62 leaves room for the callers' shifts and differences; the cell
  // store clamps to 2^31 anyway.
  constexpr double kLimit = 4611686018427387904.0;
  double t = v * static_cast<double>(PolySubpixelScale);
  t = t < 0 ? t - 0.5 : t + 0.5;
  if (!(t == t)) return 0;
  if (t >= kLimit) return static_cast<int64_t>(kLimit);
  if (t <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(t);
}

template class RasterizerScanlineAA<IntConv, RasterizerSlNoClip>;

}  // namespace render::rasterizer
