// Fixture of the layering check: the start-up file registers every kernel.
#include "dsp/filter/biquad/internal/arch/generic/biquad.h"
#include "fft/internal/cpu/cpu.h"
