// A map for caches shared between threads: it only grows, a lookup takes no
// lock and allocates nothing, and an insertion keeps whatever was stored
// first under its key (insert-if-absent). Stored values are never changed or
// removed, so the references handed out stay valid for the map's life.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace base {

template <class K, class V, class Hash = std::hash<K>, std::size_t Buckets = 64>
class ConcurrentMap {
 public:
  ConcurrentMap() = default;
  ConcurrentMap(const ConcurrentMap&) = delete;
  ConcurrentMap& operator=(const ConcurrentMap&) = delete;
  ~ConcurrentMap() {
    for (std::atomic<Node*>& head : buckets_) {
      for (Node* n = head.load(std::memory_order_relaxed); n != nullptr;) {
        delete std::exchange(n, n->next);
      }
    }
  }

  // The value stored under key, or null.
  const V* Load(const K& key) const { return LoadAs(key); }

  // The value stored under the key equal to probe, or null: a lookup by a
  // lighter form of the key (a view of its text, say) that builds no K. Hash
  // must give probe the hash of the equal key, and K == Probe must hold.
  template <class Probe>
  const V* LoadAs(const Probe& probe) const {
    const Node* n = find(buckets_[Hash{}(probe) % Buckets].load(std::memory_order_acquire), nullptr, probe);
    return n != nullptr ? &n->value : nullptr;
  }

  struct Stored {
    const V& value;  // what the map holds for the key
    bool loaded;     // true when that was already there and value was dropped
  };

  // Stores value under key unless the key is present.
  Stored LoadOrStore(const K& key, V value) {
    std::atomic<Node*>& head = bucket(key);
    Node* seen = head.load(std::memory_order_acquire);
    if (const Node* n = find(seen, nullptr, key)) return {n->value, true};
    auto node = std::make_unique<Node>(Node{key, std::move(value), seen});
    // On failure node->next becomes the new head: only the nodes between it
    // and the head already searched can hold the key.
    while (!head.compare_exchange_weak(node->next, node.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      if (const Node* n = find(node->next, seen, key)) return {n->value, true};
      seen = node->next;
    }
    return {node.release()->value, false};
  }

  // The number of entries; for tests and diagnostics.
  std::size_t Size() const {
    std::size_t count = 0;
    for (const std::atomic<Node*>& head : buckets_) {
      for (const Node* n = head.load(std::memory_order_acquire); n != nullptr; n = n->next) ++count;
    }
    return count;
  }

 private:
  // Immutable once published.
  struct Node {
    K key;
    V value;
    Node* next;
  };

  std::atomic<Node*>& bucket(const K& key) { return buckets_[Hash{}(key) % Buckets]; }
  const std::atomic<Node*>& bucket(const K& key) const { return buckets_[Hash{}(key) % Buckets]; }

  // The node of key in the list from first up to (not including) stop.
  template <class Probe>
  static const Node* find(const Node* first, const Node* stop, const Probe& key) {
    for (const Node* n = first; n != stop; n = n->next) {
      if (n->key == key) return n;
    }
    return nullptr;
  }

  std::array<std::atomic<Node*>, Buckets> buckets_{};
};

}  // namespace base
