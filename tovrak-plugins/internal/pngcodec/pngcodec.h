// PNG images in memory, through the platform's libpng. Decoding applies no
// gamma or colour conversion: the samples are the stored ones.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tovrak_plugins::pngcodec {

// A decoded image as 16-bit red, green, blue and alpha samples per pixel, not
// premultiplied, rows top to bottom. 8-bit samples v become v * 257 (so the
// high byte is the stored value), grey becomes equal red, green and blue, a
// palette is looked up, and an image without alpha is opaque (alpha 65535).
struct Image {
  int64_t Width = 0;
  int64_t Height = 0;
  std::vector<uint16_t> RGBA;

  // The sample of channel c (0 red .. 3 alpha) at (x, y).
  uint16_t At(int64_t x, int64_t y, int c) const {
    return RGBA[static_cast<size_t>(((y * Width) + x) * 4 + c)];
  }
  // Channel c (0 red .. 2 blue) at (x, y) premultiplied by its alpha, in 16
  // bits: the colour over black.
  uint32_t Premultiplied(int64_t x, int64_t y, int c) const {
    return uint32_t{At(x, y, c)} * At(x, y, 3) / 0xffff;
  }
};

struct DecodeResult {
  Image image;
  base::Error err;  // "png: " and libpng's reason
};

DecodeResult Decode(std::span<const uint8_t> data);

// Encodes 8-bit pixels, rows of width * channels bytes top to bottom, as a
// non-interlaced PNG: channels 3 is RGB, 4 is RGBA (not premultiplied).
struct EncodeResult {
  std::vector<uint8_t> data;
  base::Error err;
};

EncodeResult Encode(std::span<const uint8_t> pixels, int64_t width, int64_t height, int channels);

}  // namespace tovrak_plugins::pngcodec
