// The picture a window shows: an RGBA image as the caller holds it, viewed
// without a copy.
#pragma once

#include <cstdint>
#include <span>

namespace tovrak::native {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const Point&) const = default;
};

// Min inclusive, Max exclusive.
struct Rectangle {
  Point Min;
  Point Max;
  int32_t Dx() const { return Max.X - Min.X; }
  int32_t Dy() const { return Max.Y - Min.Y; }
  bool operator==(const Rectangle&) const = default;
};

// 8 bits per channel in the order red, green, blue, alpha; rows Stride bytes
// apart; the first row of Rect starts at the beginning of Pix.
struct RGBA {
  std::span<const uint8_t> Pix;
  int32_t Stride = 0;
  Rectangle Rect;

  const Rectangle& Bounds() const { return Rect; }
};

}  // namespace tovrak::native
