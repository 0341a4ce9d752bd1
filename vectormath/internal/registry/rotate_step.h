// One element of rotate-decay (and of rotate-decay-accumulate), shared by
// every form: the generic loop and the SIMD tails round exactly alike.
//
// Deliberately `static`, as in tpdf_walk.h: the SSE2 and AVX2 kernel files
// include this header with their own instruction-set flags.
#pragma once

#include <cstddef>

namespace vectormath::registry {

// (re, im)[i] turned by (cosW, sinW)[i] and scaled by decay[i]; both are read
// before either is written.
static inline void RotateDecayAt(float* re, float* im, const float* cosW, const float* sinW,
                                 const float* decay, size_t i) {
  const float r = re[i];
  const float m = im[i];
  re[i] = ((cosW[i] * r) - (sinW[i] * m)) * decay[i];
  im[i] = ((sinW[i] * r) + (cosW[i] * m)) * decay[i];
}

// RotateDecayAt, then dst[i] += gain[i] * the new re[i].
static inline void RotateDecayAccumulateAt(float* dst, float* re, float* im, const float* cosW,
                                           const float* sinW, const float* decay,
                                           const float* gain, size_t i) {
  RotateDecayAt(re, im, cosW, sinW, decay, i);
  dst[i] = (gain[i] * re[i]) + dst[i];
}

}  // namespace vectormath::registry
