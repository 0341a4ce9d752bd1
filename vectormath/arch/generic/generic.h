// The scalar reference form of every vector-math operation (the list and the
// common contracts are in operations.inc). Its reductions fix the reference
// order: MaxAbs keeps a NaN in x[0] as the result and never takes a later NaN;
// Sum and DotProduct add strictly left to right.
#pragma once

#include <cstdint>
#include <span>

#include "vectormath/internal/registry/registry.h"

namespace vectormath::generic {

#include "vectormath/internal/registry/operations.inc"

// dst = (src * scale) + dst
void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale);

// Files the "generic" entry (level 0, priority 0) in registry::Global().
// Idempotent; part of the module's start-up, after the sse2 form's Init.
void Init();

}  // namespace vectormath::generic
