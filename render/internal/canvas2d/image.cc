#include "render/internal/canvas2d/image.h"

namespace render::canvas2d {

Image NewImage(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride) {
  Image img;
  img.renBuf_ = std::make_unique<buffer::RenderingBuffer<uint8_t>>();
  img.renBuf_->Attach(bytes, width, height, stride);
  img.Data = bytes;
  img.width_ = width;
  img.height_ = height;
  return img;
}

std::span<const uint8_t> Image::RowPtr(int64_t y) const {
  if (Data.empty() || renBuf_ == nullptr || width_ <= 0 || y < 0 || y >= height_) return {};
  // The buffer's row: empty beyond its height or outside the bytes, else up
  // to the stride's magnitude, cut at the end of the bytes.
  std::span<const uint8_t> row = renBuf_->Row(y);
  if (static_cast<uint64_t>(width_) > row.size() / 4) return {};
  return row.first(static_cast<size_t>(width_) * 4);
}

uint32_t Image::GetPixel(int64_t x, int64_t y) const {
  if (Data.empty() || renBuf_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  std::span<const uint8_t> row = renBuf_->Row(y);
  if (static_cast<uint64_t>(x) >= row.size() / 4) return 0;
  const uint8_t* p = row.data() + 4 * x;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace render::canvas2d
