// Rows of pixel elements over memory the caller owns, top-down (positive
// stride) or bottom-up (negative stride).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace render::buffer {

namespace detail {

// y * stride + offset, or false when it does not fit in 64 bits.
inline bool RowOffset(int64_t y, int64_t stride, int64_t offset, int64_t* out) {
  int64_t p;
  if (__builtin_mul_overflow(y, stride, &p)) return false;
  return !__builtin_add_overflow(p, offset, out);
}

}  // namespace detail

template <class T>
class RenderingBuffer {
 public:
  RenderingBuffer() = default;

  // Refuses (std::invalid_argument) a geometry whose rows cannot all be
  // addressed in 64 bits; rows that merely fall outside buf are empty.
  void Attach(std::span<T> buf, int64_t width, int64_t height, int64_t stride) {
    int64_t span = 0;
    if (stride == INT64_MIN || (height > 0 && __builtin_mul_overflow(height, stride < 0 ? -stride : stride, &span))) {
      throw std::invalid_argument("RenderingBuffer: rows do not fit in 64-bit offsets");
    }
    buf_ = buf;
    width_ = width;
    height_ = height;
    stride_ = stride;
    elementStride_ = stride;
    startOffset_ = 0;
    start_ = buf;
    if (stride < 0) {
      // Row 0 is the last row in memory. With no rows (height < 1) the offset
      // is negative and names no row.
      startOffset_ = height > 0 ? (height - 1) * -stride : 0;
      if (static_cast<uint64_t>(startOffset_) < buf.size()) {
        start_ = buf.subspan(static_cast<size_t>(startOffset_));
      }
    }
  }

  // The row's elements: from y * elementStride + startOffset up to
  // |elementStride| further (cut at the buffer's end); empty outside.
  std::span<T> Row(int64_t y) const {
    if (y < 0 || y >= height_) return {};
    int64_t off;
    if (!detail::RowOffset(y, elementStride_, startOffset_, &off)) return {};
    if (off < 0 || static_cast<uint64_t>(off) >= buf_.size()) return {};
    uint64_t len = elementStride_ < 0 ? 0 - static_cast<uint64_t>(elementStride_)
                                      : static_cast<uint64_t>(elementStride_);
    uint64_t avail = buf_.size() - static_cast<uint64_t>(off);
    if (len > avail) len = avail;
    return buf_.subspan(static_cast<size_t>(off), static_cast<size_t>(len));
  }

  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  int64_t Stride() const { return stride_; }
  int64_t StartOffset() const { return startOffset_; }
  // The elements from the first row's start on.
  std::span<T> Start() const { return start_; }

 private:
  std::span<T> buf_;
  std::span<T> start_;
  int64_t width_ = 0;
  int64_t height_ = 0;
  int64_t stride_ = 0;
  int64_t elementStride_ = 0;
  int64_t startOffset_ = 0;
};

template <class T>
RenderingBuffer<T> NewRenderingBuffer() {
  return RenderingBuffer<T>();
}

extern template class RenderingBuffer<uint8_t>;

// Row y of a byte buffer (the same as rb.Row(y)).
std::span<uint8_t> RowU8(const RenderingBuffer<uint8_t>& rb, int64_t y);

}  // namespace render::buffer
