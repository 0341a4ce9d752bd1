/*
 * Compiles the two composite formats for linear RGBA byte order once, checks which blender offers
 * the whole-run calls, and provides non-template factories for both.
 */
#include "render/internal/pixfmt/pixfmt_composite.h"

namespace render::pixfmt {

template class PixFmtCompositeRGBA<color::Linear, blender::CompositeBlenderPlain<color::Linear, order::RGBA>>;
template class PixFmtCompositeRGBA<color::Linear, blender::CompositeBlenderPre<color::Linear, order::RGBA>>;

// The plain blender provides both run calls, so its formats blend whole runs; the premultiplied
// one provides neither and always goes pixel by pixel.
static_assert(straightSpanBlender<blender::CompositeBlenderPlain<color::Linear, order::RGBA>>);
static_assert(straightColorSpanBlender<blender::CompositeBlenderPlain<color::Linear, order::RGBA>>);
static_assert(!straightSpanBlender<blender::CompositeBlenderPre<color::Linear, order::RGBA>>);
static_assert(!straightColorSpanBlender<blender::CompositeBlenderPre<color::Linear, order::RGBA>>);

PixFmtCompositeRGBA32 NewPixFmtCompositeRGBA32(buffer::RenderingBuffer<uint8_t>& rbuf, blender::CompOp op) {
  return NewPixFmtCompositeRGBA<color::Linear, order::RGBA>(rbuf, op);
}

PixFmtCompositeRGBA32Pre NewPixFmtCompositeRGBA32Pre(buffer::RenderingBuffer<uint8_t>& rbuf, blender::CompOp op) {
  return NewPixFmtCompositeRGBAPre<color::Linear, order::RGBA>(rbuf, op);
}

}  // namespace render::pixfmt
