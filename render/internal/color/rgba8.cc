/*
 * Compiles the RGBA8 colour template once for the Linear colour space.
 */
#include "render/internal/color/rgba8.h"

namespace render::color {

template struct RGBA8<Linear>;

}  // namespace render::color
