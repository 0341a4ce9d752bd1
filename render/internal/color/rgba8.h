// 8-bit RGBA colours and the channel arithmetic every blender and span kernel
// shares. The rounding of each function is part of the drawn result.
#pragma once

#include <cstdint>
#include <type_traits>

#include "render/internal/order/order.h"

namespace render::color {

// The only colour space: channel values are used as they are.
struct Linear {};

inline constexpr int RGBA8BaseShift = 8;
inline constexpr int RGBA8BaseMask = 255;
inline constexpr int RGBA8BaseMSB = 128;

inline constexpr order::RGBA OrderRGBA{};

// a*b/255 rounded to nearest, halves up, for all byte inputs.
constexpr uint8_t RGBA8Multiply(uint8_t a, uint8_t b) {
  uint32_t t = uint32_t{a} * b + RGBA8BaseMSB;
  return static_cast<uint8_t>((t + (t >> RGBA8BaseShift)) >> RGBA8BaseShift);
}

constexpr uint8_t RGBA8MultCover(uint8_t channel, uint8_t cover) { return RGBA8Multiply(channel, cover); }

// p moved towards q by a/255. The shifts are arithmetic (towards minus
// infinity); the -1 for p > q makes the rounding symmetric.
constexpr uint8_t RGBA8Lerp(uint8_t p, uint8_t q, uint8_t a) {
  int32_t t = (int32_t{q} - int32_t{p}) * a + RGBA8BaseMSB - (p > q ? 1 : 0);
  return static_cast<uint8_t>(p + ((t + (t >> RGBA8BaseShift)) >> RGBA8BaseShift));
}

// p + q - p*a/255, kept to its low 8 bits.
constexpr uint8_t RGBA8Prelerp(uint8_t p, uint8_t q, uint8_t a) {
  return static_cast<uint8_t>(p + q - RGBA8Multiply(p, a));
}

// One colour. Whether R, G and B are premultiplied by A is decided by the
// pixel format that receives it. Laid out as the bytes R, G, B, A.
template <class CS>
struct RGBA8 {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  constexpr bool IsTransparent() const { return A == 0; }
  constexpr bool IsOpaque() const { return A == RGBA8BaseMask; }
  constexpr double GetOpacity() const { return static_cast<double>(A) / RGBA8BaseMask; }

  constexpr RGBA8& Clear() {
    R = G = B = A = 0;
    return *this;
  }
  constexpr RGBA8& Transparent() {
    A = 0;
    return *this;
  }
  // Scales R, G and B by A (rounded).
  constexpr RGBA8& Premultiply() {
    if (A == RGBA8BaseMask) return *this;
    if (A == 0) {
      R = G = B = 0;
      return *this;
    }
    R = RGBA8Multiply(R, A);
    G = RGBA8Multiply(G, A);
    B = RGBA8Multiply(B, A);
    return *this;
  }
  // Divides R, G and B by A (truncating, at most 255).
  constexpr RGBA8& Demultiply() {
    if (A == RGBA8BaseMask) return *this;
    if (A == 0) {
      R = G = B = 0;
      return *this;
    }
    auto div = [this](uint8_t c) -> uint8_t {
      uint32_t v = uint32_t{c} * RGBA8BaseMask / A;
      return static_cast<uint8_t>(v > RGBA8BaseMask ? RGBA8BaseMask : v);
    };
    R = div(R);
    G = div(G);
    B = div(B);
    return *this;
  }

  friend constexpr bool operator==(const RGBA8&, const RGBA8&) = default;
};

static_assert(sizeof(RGBA8<Linear>) == 4 && std::is_standard_layout_v<RGBA8<Linear>> &&
                  std::is_trivially_copyable_v<RGBA8<Linear>>,
              "colour lists are handed to the span kernels as raw RGBA bytes");

}  // namespace render::color
