/*
 * Generic rotate-decay kernels for split complex float arrays. Each checks that every span has one
 * length, then walks the indices in order and applies the shared per-element step, so its rounding
 * matches the SIMD forms' tails.
 */
#include <cstddef>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/contract.h"
#include "vectormath/internal/registry/rotate_step.h"

namespace vectormath::generic {

void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay) {
  // A mismatch throws before any element is written, so a faulting call leaves every array
  // unchanged.
  registry::CheckSameLengths({re.size(), im.size(), cosW.size(), sinW.size(), decay.size()});
  for (size_t i = 0; i < re.size(); ++i) {
    registry::RotateDecayAt(re.data(), im.data(), cosW.data(), sinW.data(), decay.data(), i);
  }
}

void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain) {
  registry::CheckSameLengths({dst.size(), re.size(), im.size(), cosW.size(), sinW.size(),
                              decay.size(), gain.size()});
  // The bound uses re.size(); the check above makes every other span exactly that long.
  for (size_t i = 0; i < re.size(); ++i) {
    registry::RotateDecayAccumulateAt(dst.data(), re.data(), im.data(), cosW.data(), sinW.data(),
                                      decay.data(), gain.data(), i);
  }
}

}  // namespace vectormath::generic
