/*
 * Registers the AVX2 form in the global registry; call_once ensures repeated or concurrent Init
 * calls add only one entry.
 */
#include <mutex>
#include <string>
#include <utility>

#include "vectormath/arch/amd64/avx2/avx2.h"

namespace vectormath::avx2 {

#include "vectormath/internal/registry/form_entry.inc"

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::Global().Register(
        FormEntry("avx2", cpu::SIMDLevel::kAVX2, 20, AddScaledBlockInPlace));
  });
}

}  // namespace vectormath::avx2
