// The SSE2 form of the vector-math operations (two doubles or four floats per
// vector). Same contracts as the generic form; element-wise, TPDF and
// rotate-decay results are identical to it bit for bit, while Sum, DotProduct
// and MaxAbs combine their terms lane by lane (see the kernels).
//
// There is no AddScaledBlockInPlace in this form.
#pragma once

#include <cstdint>
#include <span>

#include "vectormath/internal/registry/registry.h"

namespace vectormath::sse2 {

#include "vectormath/internal/registry/operations.inc"

// Files the "sse2" entry (level 1, priority 10, AddScaledBlockInPlace empty)
// in registry::Global() without looking at the processor. Idempotent; part of
// the module's start-up, after the avx2 form's Init and before the generic one.
void Init();

}  // namespace vectormath::sse2
