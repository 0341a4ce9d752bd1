// The "avx2" biquad block kernel: four samples per loop iteration. Despite
// the name it is scalar 64-bit code and runs on any x86-64 processor.
#pragma once

#include <span>

#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::avx2 {

// A registry::ProcessBlockFn: filters buf in place from the state (d0, d1) and
// returns the state after it (the given state for an empty buf).
registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf);

// Files the "avx2" entry (level 3, priority 20) in registry::Global().
// Idempotent; the first biquad Init at module start-up.
void Init();

}  // namespace dsp::filter::biquad::avx2
