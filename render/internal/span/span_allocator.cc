/*
 * Hands out the front of one reusable colour buffer, zeroed, for each span; each Allocate
 * overwrites what the previous call returned.
 */
#include "render/internal/span/span_allocator.h"

#include <algorithm>

namespace render::span {

SpanAllocator::SpanAllocator(int64_t capacity) {
  if (capacity > 0) buffer_.resize(static_cast<size_t>(capacity));
}

std::span<SpanAllocator::Color> SpanAllocator::Allocate(int64_t length) {
  if (length <= 0) return {};
  if (Capacity() < length) {
    // The buffer gets room for twice the request, so asking for 10 colours at capacity 4 leaves a
    // capacity of 20.
    std::vector<Color>(static_cast<size_t>(length) * 2).swap(buffer_);
  }
  std::span<Color> colors(buffer_.data(), static_cast<size_t>(length));
  std::fill(colors.begin(), colors.end(), Color{});
  return colors;
}

SpanAllocator NewSpanAllocator(int64_t capacity) { return SpanAllocator(capacity); }

}  // namespace render::span
