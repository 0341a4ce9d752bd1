#include <mutex>
#include <utility>

#include "vectormath/arch/generic/generic.h"

namespace vectormath::generic {

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::OpEntry e;
    e.Name = "generic";
    e.SIMDLevel = cpu::SIMDLevel::kGeneric;
    e.Priority = 0;
    e.AddBlock = AddBlock;
    e.AddBlockInPlace = AddBlockInPlace;
    e.MulBlock = MulBlock;
    e.MulBlockInPlace = MulBlockInPlace;
    e.ScaleBlock = ScaleBlock;
    e.ScaleBlockInPlace = ScaleBlockInPlace;
    e.AddMulBlock = AddMulBlock;
    e.MulAddBlock = MulAddBlock;
    e.AddScaledBlockInPlace = AddScaledBlockInPlace;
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

}  // namespace vectormath::generic
