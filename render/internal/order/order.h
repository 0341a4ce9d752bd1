// Channel orders: the byte position of each channel within a 4-byte pixel.
#pragma once

namespace render::order {

struct RGBA {
  static constexpr int IdxR() { return 0; }
  static constexpr int IdxG() { return 1; }
  static constexpr int IdxB() { return 2; }
  static constexpr int IdxA() { return 3; }
};

}  // namespace render::order
