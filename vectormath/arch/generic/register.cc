/*
 * Adds the generic form to the global registry exactly once, however many times or threads call
 * Init.
 */
#include <mutex>
#include <string>
#include <utility>

#include "vectormath/arch/generic/generic.h"

namespace vectormath::generic {

#include "vectormath/internal/registry/form_entry.inc"

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::Global().Register(
        FormEntry("generic", cpu::SIMDLevel::kGeneric, 0, AddScaledBlockInPlace));
  });
}

}  // namespace vectormath::generic
