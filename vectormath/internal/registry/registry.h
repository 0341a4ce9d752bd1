// The process-wide list of vector-math operation sets (one entry per form).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/op_registry.h"
#include "vectormath/cpu/simd_level.h"

namespace vectormath::registry {

// TPDF dither state: 64 words that the caller owns, seeds and keeps between
// calls, together with the position the operations return.
using TPDFState = std::array<uint32_t, 64>;

using AddBlockFn = void (*)(std::span<double> dst, std::span<const double> a,
                            std::span<const double> b);
using InPlaceFn = void (*)(std::span<double> dst, std::span<const double> src);
using ScaleBlockFn = void (*)(std::span<double> dst, std::span<const double> src, double scale);
using ScaleInPlaceFn = void (*)(std::span<double> dst, double scale);
using AddMulBlockFn = void (*)(std::span<double> dst, std::span<const double> a,
                               std::span<const double> b, double scale);
using MulAddBlockFn = void (*)(std::span<double> dst, std::span<const double> a,
                               std::span<const double> b, std::span<const double> c);
using AddScaledInPlaceFn = void (*)(std::span<double> dst, std::span<const double> src,
                                    double scale);
using ReduceFn = double (*)(std::span<const double> x);
using DotProductFn = double (*)(std::span<const double> a, std::span<const double> b);
using SplitComplexFn = void (*)(std::span<double> dst, std::span<const double> re,
                                std::span<const double> im);
using TPDFFn = int64_t (*)(std::span<double> dst, double scale, TPDFState* field, int64_t pos);
using RotateDecayFn = void (*)(std::span<float> re, std::span<float> im,
                               std::span<const float> cosW, std::span<const float> sinW,
                               std::span<const float> decay);
using RotateDecayAccumulateFn = void (*)(std::span<float> dst, std::span<float> re,
                                         std::span<float> im, std::span<const float> cosW,
                                         std::span<const float> sinW,
                                         std::span<const float> decay,
                                         std::span<const float> gain);

// One form of the operation set. A slot may be empty (the SSE2 form has no
// AddScaledBlockInPlace), so test a slot before calling through it.
struct OpEntry {
  std::string Name;
  cpu::SIMDLevel SIMDLevel = cpu::SIMDLevel::kGeneric;
  int64_t Priority = 0;

  AddBlockFn AddBlock = nullptr;
  InPlaceFn AddBlockInPlace = nullptr;
  AddBlockFn MulBlock = nullptr;
  InPlaceFn MulBlockInPlace = nullptr;
  ScaleBlockFn ScaleBlock = nullptr;
  ScaleInPlaceFn ScaleBlockInPlace = nullptr;
  AddMulBlockFn AddMulBlock = nullptr;
  MulAddBlockFn MulAddBlock = nullptr;
  AddScaledInPlaceFn AddScaledBlockInPlace = nullptr;
  ReduceFn MaxAbs = nullptr;
  ReduceFn Sum = nullptr;
  DotProductFn DotProduct = nullptr;
  SplitComplexFn Magnitude = nullptr;
  SplitComplexFn Power = nullptr;
  TPDFFn GenerateTPDF = nullptr;
  TPDFFn AddDitherTPDF = nullptr;
  RotateDecayFn RotateDecayComplexF32 = nullptr;
  RotateDecayAccumulateFn RotateDecayAccumulateF32 = nullptr;
};

using OpRegistry = base::BasicOpRegistry<OpEntry>;

// The one registry of the process. It exists (empty) before any package
// initialiser runs and is never destroyed before them.
OpRegistry& Global();

}  // namespace vectormath::registry
