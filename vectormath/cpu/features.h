// Which kernel forms the running processor can execute.
//
// Registration never asks this: every form is filed on every machine. A caller
// that picks an entry (or a test that runs one) asks before it calls through it.
#pragma once

#include "vectormath/cpu/simd_level.h"

namespace vectormath::cpu {

struct Features {
  bool SSE2 = false;
  // AVX2 counts only when the operating system saves the YMM state as well.
  bool AVX2 = false;
  bool FMA = false;
};

// Read once, on first demand, and cached.
const Features& DetectFeatures();

// True when the processor can run code of that level. Unknown levels: false.
bool Supports(SIMDLevel level);

}  // namespace vectormath::cpu
