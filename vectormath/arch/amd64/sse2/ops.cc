// The operations: the shared checked wrappers around the SSE2 bodies. Baseline
// code; only the body files carry instruction-set flags.
#include "vectormath/arch/amd64/sse2/bodies.h"
#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::sse2 {
namespace {

// Binds each operation to its SSE2 body as a constexpr alias of that function. It sits in an
// anonymous namespace, so the name Bodies stays local to this file, and it is declared before
// checked_ops.inc is included into the same namespace, so that text can name it. maxAbs, sum and
// dotProduct map to the two-lane bodies, whose rounding and NaN handling differ from the generic
// form.
struct Bodies {
  static constexpr auto addBlock = addBlockSSE2;
  static constexpr auto addBlockInPlace = addBlockInPlaceSSE2;
  static constexpr auto mulBlock = mulBlockSSE2;
  static constexpr auto mulBlockInPlace = mulBlockInPlaceSSE2;
  static constexpr auto scaleBlock = scaleBlockSSE2;
  static constexpr auto scaleBlockInPlace = scaleBlockInPlaceSSE2;
  static constexpr auto addMulBlock = addMulBlockSSE2;
  static constexpr auto mulAddBlock = mulAddBlockSSE2;
  static constexpr auto maxAbs = maxAbsSSE2;
  static constexpr auto sum = sumSSE2;
  static constexpr auto dotProduct = dotProductSSE2;
  static constexpr auto magnitude = magnitudeSSE2;
  static constexpr auto power = powerSSE2;
  static constexpr auto generateTPDF = generateTPDFSSE2;
  static constexpr auto addDitherTPDF = addDitherTPDFSSE2;
  static constexpr auto rotateDecayComplexF32 = rotateDecayComplexF32SSE2;
  static constexpr auto rotateDecayAccumulateF32 = rotateDecayAccumulateF32SSE2;
};

}  // namespace

#include "vectormath/internal/registry/checked_ops.inc"

}  // namespace vectormath::sse2
