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

using registry::TPDFState;

void AddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b);
void AddBlockInPlace(std::span<double> dst, std::span<const double> src);
void MulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b);
void MulBlockInPlace(std::span<double> dst, std::span<const double> src);
void ScaleBlock(std::span<double> dst, std::span<const double> src, double scale);
void ScaleBlockInPlace(std::span<double> dst, double scale);
void AddMulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 double scale);
void MulAddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 std::span<const double> c);
void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale);
double MaxAbs(std::span<const double> x);
double Sum(std::span<const double> x);
double DotProduct(std::span<const double> a, std::span<const double> b);
void Magnitude(std::span<double> dst, std::span<const double> re, std::span<const double> im);
void Power(std::span<double> dst, std::span<const double> re, std::span<const double> im);
int64_t GenerateTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos);
int64_t AddDitherTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos);
void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay);
void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain);

// Files the "avx2" entry (level 3, priority 20, all eighteen slots) in
// registry::Global() without looking at the processor (nothing runs, so this
// is safe on a processor without AVX2). Idempotent; the first of the three
// vector-math Inits at module start-up.
void Init();

}  // namespace vectormath::avx2
