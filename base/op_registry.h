// A registry of operation sets, one per kernel form: the vector-math and the
// biquad registries are this class over their own entry types. Each keeps its
// one process-wide instance behind its own Global().
#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace base {

template <typename Entry>
class BasicOpRegistry {
 public:
  // Appends a copy; checks nothing, replaces nothing, and leaves the list
  // unsorted.
  void Register(Entry entry) {
    std::unique_lock lock(mu_);
    entries_.push_back(std::move(entry));
    sorted_ = false;
  }

  // A snapshot of the entries in registration order.
  std::vector<Entry> Entries() const {
    std::shared_lock lock(mu_);
    return entries_;
  }

  bool Sorted() const {
    std::shared_lock lock(mu_);
    return sorted_;
  }

 private:
  mutable std::shared_mutex mu_;
  std::vector<Entry> entries_;
  bool sorted_ = false;
};

}  // namespace base
