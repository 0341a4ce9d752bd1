// Constants shared by the rasterizer, the stroker and the facade.
#pragma once

#include <cstdint>

namespace render::basics {

// Polygon coordinates are 24.8 fixed point: 256 subpixels per pixel.
inline constexpr int64_t PolySubpixelShift = 8;
inline constexpr int64_t PolySubpixelScale = 1 << PolySubpixelShift;
inline constexpr int64_t PolySubpixelMask = PolySubpixelScale - 1;

enum FillingRule : uint32_t {
  FillNonZero = 0,
  FillEvenOdd = 1,
};

enum LineCap : uint32_t {
  ButtCap = 0,
  SquareCap = 1,
  RoundCap = 2,
};

enum LineJoin : uint32_t {
  MiterJoin = 0,
  MiterJoinRevert = 1,
  RoundJoin = 2,
  BevelJoin = 3,
  MiterJoinRound = 4,
};

enum InnerJoin : uint32_t {
  InnerBevel = 0,
  InnerMiter = 1,
  InnerJag = 2,
  InnerRound = 3,
};

}  // namespace render::basics
