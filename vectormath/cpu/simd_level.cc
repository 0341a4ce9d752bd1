/*
 * Maps each SIMD level to its lower-case name, and any other value to SIMDLevel(n) with its
 * number.
 */
#include "vectormath/cpu/simd_level.h"

namespace vectormath::cpu {

std::string String(SIMDLevel level) {
  switch (level) {
    case SIMDLevel::kGeneric:
      return "generic";
    case SIMDLevel::kSSE2:
      return "sse2";
    case SIMDLevel::kAVX2:
      return "avx2";
  }
  return "SIMDLevel(" + std::to_string(static_cast<int64_t>(level)) + ")";
}

}  // namespace vectormath::cpu
