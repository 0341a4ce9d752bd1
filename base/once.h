// A value made by the first call that asks for it and kept for the life of
// the process.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace base {

// Get runs make once, on the first call; concurrent first callers wait for
// it. A fault (exception) while making the value is kept and thrown again at
// every call: the values made this way come from built-in data, which a retry
// could only fail to read in the same way.
//
// The value is never destroyed, so a thread still using it while the process
// exits finds it intact. Hold a OnceValue in a function-local static: the
// value lives in it, so what it owns stays reachable.
template <class T>
class OnceValue {
 public:
  OnceValue() = default;
  OnceValue(const OnceValue&) = delete;
  OnceValue& operator=(const OnceValue&) = delete;

  template <class Make>
  const T& Get(Make&& make) {
    std::call_once(once_, [&] {
      try {
        value_ = ::new (static_cast<void*>(storage_)) T(std::forward<Make>(make)());
      } catch (...) {
        fault_ = std::current_exception();
      }
    });
    if (fault_) std::rethrow_exception(fault_);
    return *value_;
  }

 private:
  std::once_flag once_;
  alignas(T) unsigned char storage_[sizeof(T)];
  const T* value_ = nullptr;
  std::exception_ptr fault_;
};

}  // namespace base
