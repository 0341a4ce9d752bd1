// Fixture of the layering check: a library uses its own internals.
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "../kernels/k.h"
