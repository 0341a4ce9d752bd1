/*
 * Instantiates the byte buffer here and defines its out-of-line row accessor.
 */
#include "render/internal/buffer/rendering_buffer.h"

namespace render::buffer {

template class RenderingBuffer<uint8_t>;

std::span<uint8_t> RowU8(const RenderingBuffer<uint8_t>& rb, int64_t y) { return rb.Row(y); }

}  // namespace render::buffer
