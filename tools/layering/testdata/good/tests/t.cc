// Fixture of the layering check: the tests include any area.
#include "tovrak-plugins/plugins/modulation/flanger/flanger.h"
#include "vectormath/cpu/simd_level.h"
