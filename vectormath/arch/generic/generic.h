// The scalar reference form of every vector-math operation.
//
// All arrays are caller-owned views; an output may be the very same array as an
// input. Operations that need equal lengths fault with "sorbel: slice length
// mismatch" before writing anything. Every sum and product is rounded on its
// own (no fused multiply-add), so the results are fixed to the bit.
#pragma once

#include <cstdint>
#include <span>

#include "vectormath/internal/registry/registry.h"

namespace vectormath::generic {

using registry::TPDFState;

void AddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b);
void AddBlockInPlace(std::span<double> dst, std::span<const double> src);
void MulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b);
void MulBlockInPlace(std::span<double> dst, std::span<const double> src);
void ScaleBlock(std::span<double> dst, std::span<const double> src, double scale);
// Scales every element of dst; there is no second array to check against.
void ScaleBlockInPlace(std::span<double> dst, double scale);
// dst = (a + b) * scale
void AddMulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 double scale);
// dst = (a * b) + c, the product rounded before the sum
void MulAddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 std::span<const double> c);
// dst = (src * scale) + dst
void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale);

// Largest |x[i]|; +0 when empty. A NaN in x[0] is the result, a later NaN never is.
double MaxAbs(std::span<const double> x);
// Strict left-to-right sum from +0.
double Sum(std::span<const double> x);
// Over the shorter length; unequal lengths are no fault.
double DotProduct(std::span<const double> a, std::span<const double> b);

// sqrt(re^2 + im^2) without rescaling: an overflowing square gives +Inf.
void Magnitude(std::span<double> dst, std::span<const double> re, std::span<const double> im);
void Power(std::span<double> dst, std::span<const double> re, std::span<const double> im);

// Triangular dither from the 64-word state; returns (pos + 4n) mod 64.
int64_t GenerateTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos);
int64_t AddDitherTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos);

// Each (re, im) times the phasor (cosW + i sinW), then times decay.
void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay);
// The same update, then dst += gain * re (with the new re).
void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain);

// Files the "generic" entry (level 0, priority 0) in registry::Global().
// Idempotent; part of the module's start-up, after the sse2 form's Init.
void Init();

}  // namespace vectormath::generic
