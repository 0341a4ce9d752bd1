/*
 * Wraps caller bytes as root images and converts them to the facade's image type. A rendering
 * buffer is built on the first conversion and kept for later ones.
 */
#include "render/image.h"

#include <memory>

namespace render {

Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride) {
  Image img;
  static_cast<canvas2d::Image&>(img) = canvas2d::NewImage(bytes, width, height, stride);
  return img;
}

canvas2d::Image Image::ToInternalImage() {
  if (renBuf_ == nullptr) {
    int64_t stride = 0;
    // If 4 * width overflows, the buffer is attached with stride 0 rather than a wrapped value.
    if (__builtin_mul_overflow(width_, int64_t{4}, &stride)) stride = 0;
    renBuf_ = std::make_unique<buffer::RenderingBuffer<uint8_t>>();
    renBuf_->Attach(Data, width_, height_, stride);
  }
  return canvas2d::NewImage(Data, width_, height_, renBuf_->Stride());
}

}  // namespace render
