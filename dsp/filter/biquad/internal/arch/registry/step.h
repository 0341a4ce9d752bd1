// One sample of the transposed direct form II recurrence, shared by every
// kernel so that all of them round exactly alike.
#pragma once

#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::registry {

// Each product, sum and difference is rounded on its own (no FMA; the build
// keeps contraction off). d0 takes the d1 of the sample before, so it is
// updated first.
inline double Step(const Coefficients& c, double& d0, double& d1, double x) {
  const double y = (c.B0 * x) + d0;
  d0 = ((c.B1 * x) - (c.A1 * y)) + d1;
  d1 = (c.B2 * x) - (c.A2 * y);
  return y;
}

}  // namespace dsp::filter::biquad::registry
