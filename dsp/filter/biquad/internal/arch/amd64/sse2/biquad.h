// The "sse2" biquad block kernel: the generic kernel's loop (two samples per
// iteration), scalar 64-bit code that every x86-64 processor runs.
#pragma once

#include <span>

#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::sse2 {

// A registry::ProcessBlockFn: filters buf in place from the state (d0, d1) and
// returns the state after it (the given state for an empty buf).
registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf);

// Files the "sse2" entry (level 1, priority 10) in registry::Global().
// Idempotent; after the avx2 Init, before the generic one.
void Init();

}  // namespace dsp::filter::biquad::sse2
