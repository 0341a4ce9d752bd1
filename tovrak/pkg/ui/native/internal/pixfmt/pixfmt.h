// Conversion of RGBA images into Z-pixmap bytes of a TrueColor X11 visual,
// scaled by nearest neighbour when the sizes differ. Stateless.
#pragma once

#include <cstdint>
#include <span>

#include "base/error.h"
#include "tovrak/pkg/ui/native/image.h"

namespace tovrak::native::pixfmt {

// "pixfmt: unsupported pixel format"
const base::Error& ErrFormat();

struct Visual {
  uint8_t Depth = 0;
  uint8_t BitsPerPixel = 0;
  uint8_t ScanlinePad = 0;  // bits; 0 reads as 32
  bool MSBFirst = false;    // the server's image byte order
  uint32_t Red = 0;
  uint32_t Green = 0;
  uint32_t Bl = 0;

  // Bytes per destination row of a picture width pixels wide.
  int64_t Stride(int32_t width) const;
  // The common little-endian 32-bit visual with 8-bit channels.
  bool Fast() const;
  // The bits to set in every pixel for full opacity (those outside the
  // channel masks at depth 32).
  uint32_t Opaque() const;
  uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) const;
  // Writes rows first..end-1 of a width x height picture of src into dst
  // (Stride(width) bytes per row). width and height must be at least 1.
  base::Error Convert(std::span<uint8_t> dst, const RGBA& src, int32_t width, int32_t height, int32_t first,
                      int32_t end) const;
};

// value scaled into the bits of mask, rounded.
uint32_t Channel(uint32_t mask, uint8_t value);

}  // namespace tovrak::native::pixfmt
