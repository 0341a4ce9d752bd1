// Hermite4 and its two-lane twin are defined in headers so that the delay
// line's per-sample loops can inline them; this unit keeps the package a
// library of its own.
#include "dsp/interp/hermite.h"
#include "dsp/interp/hermite_sse2.h"
