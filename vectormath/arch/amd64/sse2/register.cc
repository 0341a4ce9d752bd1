#include <mutex>
#include <utility>

#include "vectormath/arch/amd64/sse2/sse2.h"

namespace vectormath::sse2 {

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::OpEntry e;
    e.Name = "sse2";
    e.SIMDLevel = cpu::SIMDLevel::kSSE2;
    e.Priority = 10;
    e.AddBlock = AddBlock;
    e.AddBlockInPlace = AddBlockInPlace;
    e.MulBlock = MulBlock;
    e.MulBlockInPlace = MulBlockInPlace;
    e.ScaleBlock = ScaleBlock;
    e.ScaleBlockInPlace = ScaleBlockInPlace;
    e.AddMulBlock = AddMulBlock;
    e.MulAddBlock = MulAddBlock;
    // No AddScaledBlockInPlace in this form: the slot stays empty.
    e.MaxAbs = MaxAbs;
    e.Sum = Sum;
    e.DotProduct = DotProduct;
    e.Magnitude = Magnitude;
    e.Power = Power;
    e.GenerateTPDF = GenerateTPDF;
    e.AddDitherTPDF = AddDitherTPDF;
    e.RotateDecayComplexF32 = RotateDecayComplexF32;
    e.RotateDecayAccumulateF32 = RotateDecayAccumulateF32;
    registry::Global().Register(std::move(e));
  });
}

}  // namespace vectormath::sse2
