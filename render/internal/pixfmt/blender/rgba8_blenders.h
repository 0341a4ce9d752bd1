// The four RGBA8 blenders: how one colour is blended into one 4-byte pixel.
// Each is an empty type over a colour space and a channel order; the pixel
// format decides which pixels to visit. Every rounding here is part of the
// drawn result, and the span kernels reproduce it bit for bit.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "render/internal/color/rgba8.h"

namespace render::pixfmt::blender {

// A view of the 4 bytes of one pixel.
using PixelView = std::span<uint8_t, 4>;
using ConstPixelView = std::span<const uint8_t, 4>;

// Blenders whose runs the pixel format may hand to the span kernels.
template <class B>
concept RGBAFastBlender = requires {
  { B::IdxA() } -> std::convertible_to<int>;
  { B::IdxB() } -> std::convertible_to<int>;
  { B::IdxG() } -> std::convertible_to<int>;
  { B::IdxR() } -> std::convertible_to<int>;
  { B::PremulSrc() } -> std::convertible_to<bool>;
};

// A blender that can turn the fast route off.
template <class B>
concept RGBAFastPathDisabler = requires(const B& b) {
  { b.DisableRGBAFastPath() } -> std::convertible_to<bool>;
};

// A blender whose pixels are the raw bytes at its order's positions.
template <class B>
concept RawRGBAOrder = requires {
  { B::IdxA() } -> std::convertible_to<int>;
  { B::IdxB() } -> std::convertible_to<int>;
  { B::IdxG() } -> std::convertible_to<int>;
  { B::IdxR() } -> std::convertible_to<int>;
};

// Channel access shared by all four blenders.
template <class CS, class Order>
struct rgba8Channels {
  static_assert(Order::IdxR() >= 0 && Order::IdxR() < 4 && Order::IdxG() >= 0 && Order::IdxG() < 4 &&
                    Order::IdxB() >= 0 && Order::IdxB() < 4 && Order::IdxA() >= 0 && Order::IdxA() < 4,
                "channel positions must lie inside the 4-byte pixel");

  static constexpr int IdxR() { return Order::IdxR(); }
  static constexpr int IdxG() { return Order::IdxG(); }
  static constexpr int IdxB() { return Order::IdxB(); }
  static constexpr int IdxA() { return Order::IdxA(); }

  // The four stored bytes, no conversion.
  color::RGBA8<CS> GetPlain(ConstPixelView p) const {
    return {p[IdxR()], p[IdxG()], p[IdxB()], p[IdxA()]};
  }
  void SetPlain(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
    p[IdxR()] = r;
    p[IdxG()] = g;
    p[IdxB()] = b;
    p[IdxA()] = a;
  }
};

// A premultiplied source scaled by its cover, all four channels; false when
// every channel is 0, which leaves a pixel as it is. A source with a = 0 but
// some colour still counts: it is added (additive light).
inline bool coverPremultipliedSource(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a, uint8_t cover) {
  if (cover != 255) {
    r = color::RGBA8Multiply(r, cover);
    g = color::RGBA8Multiply(g, cover);
    b = color::RGBA8Multiply(b, cover);
    a = color::RGBA8Multiply(a, cover);
  }
  return (r | g | b | a) != 0;
}

// Straight source into premultiplied pixels: lerp the colour, prelerp alpha.
template <class CS, class Order>
struct BlenderRGBA8 : rgba8Channels<CS, Order> {
  static constexpr bool PremulSrc() { return false; }

  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    uint8_t alpha = color::RGBA8Multiply(a, cover);
    if (alpha == 0) return;
    p[Order::IdxR()] = color::RGBA8Lerp(p[Order::IdxR()], r, alpha);
    p[Order::IdxG()] = color::RGBA8Lerp(p[Order::IdxG()], g, alpha);
    p[Order::IdxB()] = color::RGBA8Lerp(p[Order::IdxB()], b, alpha);
    p[Order::IdxA()] = color::RGBA8Prelerp(p[Order::IdxA()], alpha, alpha);
  }
};

// Premultiplied source into premultiplied pixels.
template <class CS, class Order>
struct BlenderRGBA8Pre : rgba8Channels<CS, Order> {
  static constexpr bool PremulSrc() { return true; }

  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    if (!coverPremultipliedSource(r, g, b, a, cover)) return;
    p[Order::IdxR()] = color::RGBA8Prelerp(p[Order::IdxR()], r, a);
    p[Order::IdxG()] = color::RGBA8Prelerp(p[Order::IdxG()], g, a);
    p[Order::IdxB()] = color::RGBA8Prelerp(p[Order::IdxB()], b, a);
    p[Order::IdxA()] = color::RGBA8Prelerp(p[Order::IdxA()], a, a);
  }
};

// One channel of a straight pixel back from premultiplied: truncating, at
// most 255 (unlike the rounding demultiply of the span kernels).
inline uint8_t demultiplyRGBA8PlainChannel(uint8_t c, uint8_t a) {
  uint32_t v = uint32_t{c} * 255 / a;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

template <class Order>
void demultiplyRGBA8Plain(PixelView p) {
  uint8_t a = p[Order::IdxA()];
  if (a == 255) return;
  if (a == 0) {
    p[Order::IdxR()] = p[Order::IdxG()] = p[Order::IdxB()] = 0;
    return;
  }
  p[Order::IdxR()] = demultiplyRGBA8PlainChannel(p[Order::IdxR()], a);
  p[Order::IdxG()] = demultiplyRGBA8PlainChannel(p[Order::IdxG()], a);
  p[Order::IdxB()] = demultiplyRGBA8PlainChannel(p[Order::IdxB()], a);
}

// Straight source into straight pixels: premultiply the pixel, lerp,
// demultiply.
template <class CS, class Order>
struct BlenderRGBA8Plain : rgba8Channels<CS, Order> {
  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    uint8_t alpha = color::RGBA8Multiply(a, cover);
    if (alpha == 0) return;
    uint8_t da = p[Order::IdxA()];
    uint8_t dr = color::RGBA8Multiply(p[Order::IdxR()], da);
    uint8_t dg = color::RGBA8Multiply(p[Order::IdxG()], da);
    uint8_t db = color::RGBA8Multiply(p[Order::IdxB()], da);
    p[Order::IdxR()] = color::RGBA8Lerp(dr, r, alpha);
    p[Order::IdxG()] = color::RGBA8Lerp(dg, g, alpha);
    p[Order::IdxB()] = color::RGBA8Lerp(db, b, alpha);
    p[Order::IdxA()] = static_cast<uint8_t>(da + alpha - color::RGBA8Multiply(da, alpha));
    demultiplyRGBA8Plain<Order>(p);
  }
};

// Straight source into straight pixels with the classic fixed-point formula
// (one division per channel, no intermediate rounding to bytes).
template <class CS, class Order>
struct BlenderRGBA8PlainFixed : rgba8Channels<CS, Order> {
  void BlendPix(PixelView p, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover) const {
    if (a == 255 && cover == 255) {
      this->SetPlain(p, r, g, b, 255);
      return;
    }
    int64_t alpha = color::RGBA8Multiply(a, cover);
    if (alpha == 0) return;
    int64_t da = p[Order::IdxA()];
    // At least 256 since alpha >= 1.
    int64_t outA = (alpha + da) * 256 - alpha * da;
    auto channel = [&](int idx, uint8_t s) {
      int64_t n = int64_t{p[idx]} * da;
      p[idx] = static_cast<uint8_t>(((int64_t{s} * 256 - n) * alpha + n * 256) / outA);
    };
    channel(Order::IdxR(), r);
    channel(Order::IdxG(), g);
    channel(Order::IdxB(), b);
    p[Order::IdxA()] = static_cast<uint8_t>(outA >> 8);
  }
};

}  // namespace render::pixfmt::blender
