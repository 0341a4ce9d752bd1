// The process-wide list of biquad block kernels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/op_registry.h"
#include "vectormath/cpu/simd_level.h"

namespace dsp::filter::biquad::registry {

// H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 + A1 z^-1 + A2 z^-2).
struct Coefficients {
  double B0 = 0;
  double B1 = 0;
  double B2 = 0;
  double A1 = 0;
  double A2 = 0;
};

// The section state after a block, to pass to the next call.
struct BlockState {
  double newD0 = 0;
  double newD1 = 0;
};

// Filters buf in place (transposed direct form II) from the state d0, d1.
using ProcessBlockFn = BlockState (*)(Coefficients c, double d0, double d1,
                                      std::span<double> buf);

struct OpEntry {
  std::string Name;
  vectormath::cpu::SIMDLevel SIMDLevel = vectormath::cpu::SIMDLevel::kGeneric;
  int64_t Priority = 0;
  ProcessBlockFn ProcessBlock = nullptr;
};

using OpRegistry = base::BasicOpRegistry<OpEntry>;

// The one registry of the process. It exists (empty) before any package
// initialiser runs and is never destroyed before them.
OpRegistry& Global();

}  // namespace dsp::filter::biquad::registry
