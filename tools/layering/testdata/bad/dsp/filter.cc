// Fixture of the layering check: one library reads another's internals.
#include "vectormath/internal/registry/registry.h"
