// An image of the root interface: the caller's RGBA bytes (4 per pixel, in
// the order R, G, B, A) seen through a rendering buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "render/internal/buffer/rendering_buffer.h"
#include "render/internal/canvas2d/image.h"

namespace render {

class Image {
 public:
  // An image with no bytes and no rendering buffer.
  Image() = default;

  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  // The rendering buffer over Data, or null.
  const buffer::RenderingBuffer<uint8_t>* RenBuf() const { return renBuf_.get(); }

  // The facade's image over the same bytes, with the stride of this image's
  // rendering buffer. An image without one first gets one over Data, with
  // rows of 4 * width bytes.
  canvas2d::Image ToInternalImage();

  // The caller's bytes; the image keeps no copy.
  std::span<uint8_t> Data;

 private:
  friend Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);

  std::unique_ptr<buffer::RenderingBuffer<uint8_t>> renBuf_;
  int64_t width_ = 0;
  int64_t height_ = 0;
};

// An image over the bytes; a negative stride makes the rows run bottom-up.
// Refuses (std::invalid_argument) a geometry whose rows cannot be addressed.
Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);

}  // namespace render
