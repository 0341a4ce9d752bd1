// An image of the root interface: the caller's RGBA bytes (4 per pixel, in
// the order R, G, B, A) seen through a rendering buffer. It holds what the
// facade's image holds, but offers only the root's operations.
#pragma once

#include <cstdint>
#include <span>

#include "render/internal/canvas2d/image.h"

namespace render {

class Image : private canvas2d::Image {
 public:
  // An image with no bytes and no rendering buffer.
  Image() = default;

  using canvas2d::Image::Height;
  using canvas2d::Image::RenBuf;
  using canvas2d::Image::Width;

  // The facade's image over the same bytes, with the stride of this image's
  // rendering buffer. An image without one first gets one over Data, with
  // rows of 4 * width bytes.
  canvas2d::Image ToInternalImage();

  // The caller's bytes; the image keeps no copy.
  using canvas2d::Image::Data;

 private:
  friend Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);
};

// An image over the bytes; a negative stride makes the rows run bottom-up.
// Refuses (std::invalid_argument) a geometry whose rows cannot be addressed.
Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);

}  // namespace render
