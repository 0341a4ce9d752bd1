/*
 * Implements the copy-on-write codelet registry. Register, holding the writer mutex, copies the
 * current map's list handles into a new map, rebuilds only the list for the entry's size, sorts
 * it, and publishes the new map with a release store. snapshot reads the map with an acquire load,
 * so Lookup and Has see a complete map without locking. published_ keeps every map, which keeps
 * old snapshots and returned entries alive. Init creates the two global registries once.
 */
#include "fft/internal/registry/registry.h"

#include <algorithm>

namespace fft::registry {

using fftypes::complex128;
using fftypes::complex64;

CodeletRegistry<complex64>* Registry64 = nullptr;
CodeletRegistry<complex128>* Registry128 = nullptr;

namespace {
constinit std::once_flag initOnce;
}  // namespace

// Maps each level to its feature flags. A level value the switch does not list falls through and
// is unsupported.
bool CPUSupports(const cpu::Features& features, fftypes::SIMDLevel level) {
  switch (level) {
    case fftypes::SIMDNone:
      return true;
    case fftypes::SIMDSSE2:
      return features.HasSSE2;
    case fftypes::SIMDSSE3:
      return features.HasSSE3;
    case fftypes::SIMDAVX2:
      // The AVX2 codelets use fused multiply-add as well.
      return features.HasAVX2 && features.HasFMA;
    case fftypes::SIMDAVX512:
      return features.HasAVX512;
    case fftypes::SIMDNEON:
      return features.HasNEON;
  }
  return false;
}

template <class T>
const CodeletEntry<T>* lookupIn(const typename CodeletRegistry<T>::Map& codelets, std::int64_t size,
                                const cpu::Features& features) {
  const auto it = codelets.find(size);
  if (it == codelets.end()) return nullptr;
  for (const CodeletEntry<T>& e : *it->second) {
    // A negative priority rules an entry out whatever its level.
    if (e.Priority < 0) continue;
    // With ForceGeneric, only SIMDNone entries qualify, even on a processor that supports wider
    // sets.
    if (features.ForceGeneric) {
      if (e.SIMDLevel == fftypes::SIMDNone) return &e;
      continue;
    }
    if (CPUSupports(features, e.SIMDLevel)) return &e;
  }
  return nullptr;
}

template <class T>
CodeletRegistry<T>::CodeletRegistry() {
  // The constructor publishes an empty map at once, so a constructed registry's snapshot has a map
  // to return.
  published_.push_back(std::make_unique<const Map>());
  codelets_.store(published_.back().get(), std::memory_order_release);
}

template <class T>
const typename CodeletRegistry<T>::Map& CodeletRegistry<T>::snapshot() const {
  // The null fallback is a static empty map, created once and never freed.
  if (const Map* m = codelets_.load(std::memory_order_acquire)) return *m;
  static const Map* const empty = new Map();
  return *empty;
}

template <class T>
void CodeletRegistry<T>::Register(Entry entry) {
  std::lock_guard<std::mutex> lock(mu_);
  // Reading without a fresh lock is fine here: only writers store codelets_, and each of them
  // holds mu_.
  const Map& current = snapshot();

  // Other sizes' lists are shared with the current map, not copied.
  auto next = std::make_unique<Map>();
  next->reserve(current.size() + 1);
  // Copies shared_ptr handles, so the lists of other sizes are shared rather than duplicated.
  for (const auto& [size, list] : current) next->emplace(size, list);

  auto list = std::make_shared<List>();
  const auto it = current.find(entry.Size);
  const std::size_t have = it == current.end() ? 0 : it->second->size();
  list->reserve(have + 1);
  // The old list is copied, not edited, because readers may still be walking it.
  if (it != current.end()) list->insert(list->end(), it->second->begin(), it->second->end());
  // The size is saved before entry is moved into the list.
  const std::int64_t size = entry.Size;
  list->push_back(std::move(entry));
  // stable_sort keeps registration order among entries of equal rank and priority. The new entry
  // starts last, so it loses ties to earlier ones. For example, two SSE3 entries at priority 17
  // are listed in the order they were registered.
  std::stable_sort(list->begin(), list->end(), [](const Entry& a, const Entry& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra > rb;
    return a.Priority > b.Priority;
  });
  (*next)[size] = std::move(list);

  // The map is stored in published_ before its address is released, so it outlives every reader
  // that loads it.
  published_.push_back(std::move(next));
  codelets_.store(published_.back().get(), std::memory_order_release);
}

template <class T>
const CodeletEntry<T>* CodeletRegistry<T>::Lookup(std::int64_t size, const cpu::Features& features) const {
  return lookupIn<T>(snapshot(), size, features);
}

template <class T>
bool CodeletRegistry<T>::Has(std::int64_t size) const {
  const Map& m = snapshot();
  const auto it = m.find(size);
  // Counts entries even if every one has a negative priority or an unsupported level, unlike
  // Lookup.
  return it != m.end() && !it->second->empty();
}

// Explicit instances matching the header's extern declarations, so other files link against these.
template class CodeletRegistry<complex64>;
template class CodeletRegistry<complex128>;
template const CodeletEntry<complex64>* lookupIn<complex64>(const CodeletRegistry<complex64>::Map&,
                                                            std::int64_t, const cpu::Features&);
template const CodeletEntry<complex128>* lookupIn<complex128>(const CodeletRegistry<complex128>::Map&,
                                                              std::int64_t, const cpu::Features&);

// Registry64 is created before Registry128, once for the process.
void Init() {
  std::call_once(initOnce, [] {
    Registry64 = NewCodeletRegistry<complex64>().release();
    Registry128 = NewCodeletRegistry<complex128>().release();
  });
}

}  // namespace fft::registry
