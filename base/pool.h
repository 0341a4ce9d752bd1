// A pool of reusable objects for concurrent use, such as scratch buffers:
// Get hands out an idle object or a new one, Put gives it back. The pool
// keeps a few idle objects and drops the rest. Neither call takes a lock;
// once the pool holds enough idle objects, neither allocates.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace base {

template <class T, std::size_t Slots = 16>
class Pool {
 public:
  using Factory = std::unique_ptr<T> (*)();

  // make builds an object when no idle one is left; null: value-initialised.
  explicit Pool(Factory make = nullptr) : make_(make) {}
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    for (std::atomic<T*>& slot : idle_) delete slot.load(std::memory_order_relaxed);
  }

  std::unique_ptr<T> Get() {
    for (std::atomic<T*>& slot : idle_) {
      if (slot.load(std::memory_order_relaxed) == nullptr) continue;
      if (T* p = slot.exchange(nullptr, std::memory_order_acq_rel)) return std::unique_ptr<T>(p);
    }
    return make_ != nullptr ? make_() : std::make_unique<T>();
  }

  // Returns an object for reuse; dropped when every slot is taken.
  void Put(std::unique_ptr<T> object) {
    if (object == nullptr) return;
    for (std::atomic<T*>& slot : idle_) {
      T* expected = nullptr;
      if (slot.load(std::memory_order_relaxed) == nullptr &&
          slot.compare_exchange_strong(expected, object.get(), std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
        object.release();
        return;
      }
    }
  }

 private:
  Factory make_;
  std::array<std::atomic<T*>, Slots> idle_{};
};

}  // namespace base
