// The render loop is all templates; this unit checks that its header stands
// on its own.
#include "render/internal/renderer/scanline/render_scanlines.h"
