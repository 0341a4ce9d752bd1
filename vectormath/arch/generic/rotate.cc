#include <cstddef>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::generic {

void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay) {
  registry::CheckSameLengths({re.size(), im.size(), cosW.size(), sinW.size(), decay.size()});
  for (size_t i = 0; i < re.size(); ++i) {
    const float r = re[i];
    const float m = im[i];
    re[i] = ((cosW[i] * r) - (sinW[i] * m)) * decay[i];
    im[i] = ((sinW[i] * r) + (cosW[i] * m)) * decay[i];
  }
}

void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain) {
  registry::CheckSameLengths({dst.size(), re.size(), im.size(), cosW.size(), sinW.size(),
                              decay.size(), gain.size()});
  for (size_t i = 0; i < re.size(); ++i) {
    const float r = re[i];
    const float m = im[i];
    re[i] = ((cosW[i] * r) - (sinW[i] * m)) * decay[i];
    im[i] = ((sinW[i] * r) + (cosW[i] * m)) * decay[i];
    dst[i] = (gain[i] * re[i]) + dst[i];
  }
}

}  // namespace vectormath::generic
