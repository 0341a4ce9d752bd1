// The "generic" biquad block kernel: two samples per loop iteration.
#pragma once

#include <span>

#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::generic {

// A registry::ProcessBlockFn: filters buf in place from the state (d0, d1) and
// returns the state after it (the given state for an empty buf).
registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf);

// Files the "generic" entry (level 0, priority 0) in registry::Global().
// Idempotent; the last biquad Init at module start-up.
void Init();

}  // namespace dsp::filter::biquad::generic
