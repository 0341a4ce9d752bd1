// The operations: the shared checked wrappers around the AVX2 bodies. Baseline
// code; only the body files carry instruction-set flags.
#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/avx2/bodies.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::avx2 {
namespace {

// Maps each operation name to its AVX2 body so that the included checked wrappers can call it.
// addScaledBlockInPlace is not listed; it is wrapped by hand below.
struct Bodies {
  static constexpr auto addBlock = addBlockAVX2;
  static constexpr auto addBlockInPlace = addBlockInPlaceAVX2;
  static constexpr auto mulBlock = mulBlockAVX2;
  static constexpr auto mulBlockInPlace = mulBlockInPlaceAVX2;
  static constexpr auto scaleBlock = scaleBlockAVX2;
  static constexpr auto scaleBlockInPlace = scaleBlockInPlaceAVX2;
  static constexpr auto addMulBlock = addMulBlockAVX2;
  static constexpr auto mulAddBlock = mulAddBlockAVX2;
  static constexpr auto maxAbs = maxAbsAVX2;
  static constexpr auto sum = sumAVX2;
  static constexpr auto dotProduct = dotProductAVX2;
  static constexpr auto magnitude = magnitudeAVX2;
  static constexpr auto power = powerAVX2;
  static constexpr auto generateTPDF = generateTPDFAVX2;
  static constexpr auto addDitherTPDF = addDitherTPDFAVX2;
  static constexpr auto rotateDecayComplexF32 = rotateDecayComplexF32AVX2;
  static constexpr auto rotateDecayAccumulateF32 = rotateDecayAccumulateF32AVX2;
};

}  // namespace

#include "vectormath/internal/registry/checked_ops.inc"

// CheckSameLengths runs first, so mismatched spans never reach the body.
void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale) {
  registry::CheckSameLengths({dst.size(), src.size()});
  // The bodies require n >= 1, so an empty span returns here without touching memory.
  if (dst.empty()) return;
  addScaledBlockInPlaceAVX2(dst.data(), src.data(), dst.size(), scale);
}

}  // namespace vectormath::avx2
