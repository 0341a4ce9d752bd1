// An image the facade draws from: the caller's RGBA bytes (4 per pixel, in
// the order R, G, B, A) seen through a rendering buffer of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "render/internal/buffer/rendering_buffer.h"

namespace render::canvas2d {

class Image {
 public:
  // An image with no bytes and no rendering buffer.
  Image() = default;

  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  // The rendering buffer over Data, or null.
  const buffer::RenderingBuffer<uint8_t>* RenBuf() const { return renBuf_.get(); }

  // Pixel (x, y) packed as R + 256 G + 65536 B + 16777216 A; 0 for a pixel
  // the image does not hold (see image.cc).
  uint32_t GetPixel(int64_t x, int64_t y) const;
  // Row y's width * 4 bytes, or an empty row when the image cannot supply
  // all of them.
  std::span<const uint8_t> RowPtr(int64_t y) const;

  // The caller's bytes; the image keeps no copy.
  std::span<uint8_t> Data;

 protected:
  // The root package's image derives from this one and sets up its own
  // buffer on demand.
  std::unique_ptr<buffer::RenderingBuffer<uint8_t>> renBuf_;
  int64_t width_ = 0;
  int64_t height_ = 0;

 private:
  friend Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);
};

// An image over the bytes with a new rendering buffer; a negative stride
// makes the rows run bottom-up. Refuses (std::invalid_argument) a geometry
// whose rows cannot be addressed.
Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);

}  // namespace render::canvas2d
