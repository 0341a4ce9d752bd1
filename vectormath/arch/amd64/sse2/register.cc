#include <mutex>
#include <string>
#include <utility>

#include "vectormath/arch/amd64/sse2/sse2.h"

namespace vectormath::sse2 {

#include "vectormath/internal/registry/form_entry.inc"

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    // No AddScaledBlockInPlace in this form: the slot stays empty.
    registry::Global().Register(FormEntry("sse2", cpu::SIMDLevel::kSSE2, 10, nullptr));
  });
}

}  // namespace vectormath::sse2
