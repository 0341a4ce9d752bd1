// Handles: how native objects (a plug view, a run-loop timer) hold on to
// package-side objects without pointers into them. A handle is a non-zero
// key into one process-wide table of live objects; keys are issued from 1
// upward and never reused, so a key that outlived its object finds nothing.
// Looking up a dead key, or an object of another kind, is a programming fault:
// it throws, and the callback's fault guard answers it as a failure.
//
// Lookups hand out a shared reference, so an object deleted from the table
// while a call into it is under way (a timer stopped inside its own tick, a
// view released inside one of its calls) lives until that call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace tovrak::plugin {

namespace handles {

uintptr_t store(std::shared_ptr<void> object, const std::type_info& kind);
// Throws for a key that is not live or holds another kind.
std::shared_ptr<void> load(uintptr_t handle, const std::type_info& kind);

}  // namespace handles

template <class T>
uintptr_t newHandle(std::shared_ptr<T> object) {
  return handles::store(std::move(object), typeid(T));
}

template <class T>
std::shared_ptr<T> lookupHandle(uintptr_t handle) {
  return std::static_pointer_cast<T>(handles::load(handle, typeid(T)));
}

// Forgets the key; a key that is not live is left alone. The object goes
// when its last shared reference does.
void deleteHandle(uintptr_t handle);

// The number of live keys (for leak checks).
size_t liveHandles();

}  // namespace tovrak::plugin
