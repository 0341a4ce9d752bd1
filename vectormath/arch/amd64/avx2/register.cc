#include <mutex>
#include <utility>

#include "vectormath/arch/amd64/avx2/avx2.h"

namespace vectormath::avx2 {

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::OpEntry e;
    e.Name = "avx2";
    e.SIMDLevel = cpu::SIMDLevel::kAVX2;
    e.Priority = 20;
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

}  // namespace vectormath::avx2
