// Hermite4 is defined in the header so that the delay line's per-sample loop
// can inline it; this unit keeps the package a library of its own.
#include "dsp/interp/hermite.h"
