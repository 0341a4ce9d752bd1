// PNG images in memory, through the platform's libpng. Decoding applies no
// gamma or colour conversion: the samples are the stored ones.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace tovrak_plugins::pngcodec {

// A decoded image: red, green, blue and alpha per pixel, not premultiplied,
// rows top to bottom, read as 16-bit samples. An 8-bit sample v reads as
// v * 257 (its high byte is the stored value). Grey becomes equal red, green
// and blue, a palette is looked up, and an image without alpha is opaque.
struct Image {
  int64_t Width = 0;
  int64_t Height = 0;
  int Depth = 8;                 // bits per stored sample: 8 or 16 (big-endian)
  std::vector<uint8_t> Samples;  // 4 samples per pixel

  // The sample of channel c (0 red .. 3 alpha) at (x, y).
  uint16_t At(int64_t x, int64_t y, int c) const {
    const size_t i = static_cast<size_t>(((y * Width) + x) * 4 + c);
    if (Depth == 8) return static_cast<uint16_t>(Samples[i] * 257);
    return static_cast<uint16_t>(Samples[2 * i] << 8 | Samples[2 * i + 1]);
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

// Encode, then write the PNG to the file at path (for tools and tests; the
// module writes no files).
EncodeResult WriteFile(const std::string& path, std::span<const uint8_t> pixels, int64_t width, int64_t height,
                       int channels);

}  // namespace tovrak_plugins::pngcodec
