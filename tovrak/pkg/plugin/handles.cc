#include "tovrak/pkg/plugin/handles.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "base/format.h"

namespace tovrak::plugin {

namespace {

struct handleEntry {
  std::shared_ptr<void> object;
  const std::type_info* kind;
};

// Releases come from any thread (a view's last release), so the table has a
// lock. It is never destroyed: a host may release views during exit.
struct handleTable {
  std::mutex mu;
  uintptr_t next = 1;
  std::unordered_map<uintptr_t, handleEntry> live;
};

handleTable& table() {
  static handleTable* t = new handleTable;
  return *t;
}

}  // namespace

namespace handles {

uintptr_t store(std::shared_ptr<void> object, const std::type_info& kind) {
  handleTable& t = table();
  std::lock_guard lock(t.mu);
  uintptr_t key = t.next;
  t.live.emplace(key, handleEntry{std::move(object), &kind});
  ++t.next;
  return key;
}

std::shared_ptr<void> load(uintptr_t handle, const std::type_info& kind) {
  handleTable& t = table();
  {
    std::lock_guard lock(t.mu);
    auto it = t.live.find(handle);
    if (it != t.live.end() && *it->second.kind == kind) return it->second.object;
  }
  throw std::runtime_error(base::Sprintf("invalid handle %d", handle));
}

}  // namespace handles

void deleteHandle(uintptr_t handle) {
  std::shared_ptr<void> object;  // released after the lock: its destructor may use handles
  handleTable& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.live.find(handle);
  if (it == t.live.end()) return;
  object = std::move(it->second.object);
  t.live.erase(it);
}

size_t liveHandles() {
  handleTable& t = table();
  std::lock_guard lock(t.mu);
  return t.live.size();
}

}  // namespace tovrak::plugin
