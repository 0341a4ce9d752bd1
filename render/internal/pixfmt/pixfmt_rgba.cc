/*
 * Compiles the three linear RGBA8 alpha-blend formats here once, so other files that see the
 * matching extern declarations reuse this code. Each factory only constructs its format over the
 * given rendering buffer.
 */
#include "render/internal/pixfmt/pixfmt_rgba.h"

namespace render::pixfmt {

template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Pre<color::Linear, order::RGBA>>;
template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8Plain<color::Linear, order::RGBA>>;
template class PixFmtAlphaBlendRGBA<color::Linear, blender::BlenderRGBA8PlainFixed<color::Linear, order::RGBA>>;

PixFmtRGBA32Pre NewPixFmtRGBA32Pre(buffer::RenderingBuffer<uint8_t>& rbuf) { return PixFmtRGBA32Pre(rbuf); }

PixFmtRGBA32Plain NewPixFmtRGBA32Plain(buffer::RenderingBuffer<uint8_t>& rbuf) { return PixFmtRGBA32Plain(rbuf); }

PixFmtRGBA32PlainFixed NewPixFmtRGBA32PlainFixed(buffer::RenderingBuffer<uint8_t>& rbuf) {
  return PixFmtRGBA32PlainFixed(rbuf);
}

}  // namespace render::pixfmt
