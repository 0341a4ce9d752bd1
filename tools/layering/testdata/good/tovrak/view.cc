// Fixture of the layering check: the framework draws with the renderer.
#include "base/error.h"
#include "render/context.h"
