// Fixture of the layering check: the renderer reaches into the framework.
#include "tovrak/pkg/plugin/plugin.h"
