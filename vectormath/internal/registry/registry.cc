#include "vectormath/internal/registry/registry.h"

#include <mutex>
#include <utility>

namespace vectormath::registry {

void OpRegistry::Register(OpEntry entry) {
  std::unique_lock lock(mu_);
  entries_.push_back(std::move(entry));
  sorted_ = false;
}

std::vector<OpEntry> OpRegistry::Entries() const {
  std::shared_lock lock(mu_);
  return entries_;
}

bool OpRegistry::Sorted() const {
  std::shared_lock lock(mu_);
  return sorted_;
}

OpRegistry& Global() {
  // Function-local so that it is built on first use, never by a static
  // initialiser; deliberately leaked so it outlives every user.
  static OpRegistry* const global = new OpRegistry();
  return *global;
}

}  // namespace vectormath::registry
