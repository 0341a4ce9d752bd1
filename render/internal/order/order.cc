/*
 * Checks at compile time that RGBA puts R, G, B and A at bytes 0 to 3.
 */
#include "render/internal/order/order.h"

namespace render::order {

static_assert(RGBA::IdxR() == 0 && RGBA::IdxG() == 1 && RGBA::IdxB() == 2 && RGBA::IdxA() == 3);

}  // namespace render::order
