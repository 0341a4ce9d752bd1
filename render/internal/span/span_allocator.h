// The colour buffer that the render loop hands to a span generator for each
// span. It only grows, so steady-state rendering allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/internal/color/rgba8.h"

namespace render::span {

class SpanAllocator {
 public:
  using Color = color::RGBA8<color::Linear>;

  SpanAllocator() = default;
  // An empty buffer with room for capacity colours.
  explicit SpanAllocator(int64_t capacity);

  // length zeroed colours, valid until the next Allocate. When the buffer is
  // too small it is replaced by one with room for twice the request, so a
  // slowly growing request does not reallocate every time. A negative length
  // gives an empty list.
  std::span<Color> Allocate(int64_t length);

  int64_t Capacity() const { return static_cast<int64_t>(buffer_.size()); }

 private:
  // The whole storage; its size is the capacity.
  std::vector<Color> buffer_;
};

SpanAllocator NewSpanAllocator(int64_t capacity);

}  // namespace render::span
