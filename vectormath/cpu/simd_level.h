// The instruction-set level that a kernel form needs.
#pragma once

#include <cstdint>
#include <string>

namespace vectormath::cpu {

// Signed 64-bit so that levels compare and order like plain numbers; 2 is left
// free for a level between SSE2 and AVX2.
enum class SIMDLevel : int64_t {
  kGeneric = 0,
  kSSE2 = 1,
  kAVX2 = 3,
};

// "generic", "sse2", "avx2", or "SIMDLevel(n)" for any other value.
std::string String(SIMDLevel level);

}  // namespace vectormath::cpu
