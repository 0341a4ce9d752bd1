// The AVX2 form of the vector-math operations (four doubles or eight floats per
// vector). Same contracts as the generic form; element-wise, TPDF and
// rotate-decay results are identical to it bit for bit, while Sum, DotProduct
// and MaxAbs combine their terms lane by lane (see the kernels).
//
// The kernels need AVX2 (no FMA): check cpu::Supports(cpu::SIMDLevel::kAVX2)
// before calling any of these.
#pragma once

#include <cstdint>
#include <span>

#include "vectormath/internal/registry/registry.h"

namespace vectormath::avx2 {

#include "vectormath/internal/registry/operations.inc"

void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale);

// Files the "avx2" entry (level 3, priority 20, all eighteen slots) in
// registry::Global() without looking at the processor (nothing runs, so this
// is safe on a processor without AVX2). Idempotent; the first of the three
// vector-math Inits at module start-up.
void Init();

}  // namespace vectormath::avx2
