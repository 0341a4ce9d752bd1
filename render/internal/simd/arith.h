// The 8-bit channel arithmetic of the portable kernels: the same formulas as
// the colour package, kept here so the kernels stay self-contained.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render::simd {

inline uint8_t rgba8Multiply(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

inline uint8_t rgba8Lerp(uint8_t p, uint8_t q, uint8_t a) {
  int32_t t = (int32_t{q} - int32_t{p}) * a + 128 - (p > q ? 1 : 0);
  return static_cast<uint8_t>(p + ((t + (t >> 8)) >> 8));
}

inline uint8_t rgba8Prelerp(uint8_t p, uint8_t q, uint8_t a) {
  return static_cast<uint8_t>(p + q - rgba8Multiply(p, a));
}

// The colour as one 32-bit word holding the bytes r, g, b, a in memory order.
inline uint32_t packRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

// Buffer check of the kernels: std::out_of_range unless bytes holds count
// items of unit bytes each.
void requireUnits(const char* kernel, const char* what, size_t bytes, int64_t count, uint64_t unit);
inline void requirePixels(const char* kernel, const char* what, size_t bytes, int64_t count) {
  requireUnits(kernel, what, bytes, count, 4);
}
inline void requireBytes(const char* kernel, const char* what, size_t bytes, int64_t count) {
  requireUnits(kernel, what, bytes, count, 1);
}

}  // namespace render::simd
