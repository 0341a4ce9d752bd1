/*
 * Instantiates the four RGBA8 blenders for linear colour in RGBA order, then checks at compile
 * time which of them the span kernels may take. Only the two premultiplied-pixel blenders declare
 * PremulSrc, so only they count as fast blenders.
 */
#include "render/internal/pixfmt/blender/rgba8_blenders.h"

#include "render/internal/order/order.h"

namespace render::pixfmt::blender {

template struct BlenderRGBA8<color::Linear, order::RGBA>;
template struct BlenderRGBA8Pre<color::Linear, order::RGBA>;
template struct BlenderRGBA8Plain<color::Linear, order::RGBA>;
template struct BlenderRGBA8PlainFixed<color::Linear, order::RGBA>;

static_assert(RGBAFastBlender<BlenderRGBA8<color::Linear, order::RGBA>>);
static_assert(RGBAFastBlender<BlenderRGBA8Pre<color::Linear, order::RGBA>>);
static_assert(!RGBAFastBlender<BlenderRGBA8Plain<color::Linear, order::RGBA>>);
static_assert(!RGBAFastBlender<BlenderRGBA8PlainFixed<color::Linear, order::RGBA>>);
// The straight blenders still expose raw channel positions.
static_assert(RawRGBAOrder<BlenderRGBA8Plain<color::Linear, order::RGBA>>);
static_assert(RawRGBAOrder<BlenderRGBA8PlainFixed<color::Linear, order::RGBA>>);

}  // namespace render::pixfmt::blender
