#include "vectormath/internal/registry/registry.h"

namespace vectormath::registry {

OpRegistry& Global() {
  // Function-local so that it is built on first use, never by a static
  // initialiser; deliberately leaked so it outlives every user.
  static OpRegistry* const global = new OpRegistry();
  return *global;
}

}  // namespace vectormath::registry
