// Per-precision codelet registries: for every transform size an ordered list
// of entries, each naming a forward and an inverse codelet, the instruction
// set they need and their preference. Registration is serialised and copies
// on write; lookups take no lock and allocate nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fftypes/fftypes.h"

namespace fft::registry {

// Twiddle entries a codelet wants for size n; 0 or less: no table of its own.
using TwiddleSizeFunc = std::int64_t (*)(std::int64_t n);

// Writes the table for size n and the given direction into the first
// TwiddleSize(n) entries of dst.
template <class T>
using PrepareTwiddleFunc = void (*)(std::int64_t n, bool inverse, std::span<T> dst);

template <class T>
struct CodeletEntry {
  std::int64_t Size = 0;
  fftypes::CodeletFunc<T> Forward = nullptr;
  fftypes::CodeletFunc<T> Inverse = nullptr;  // includes the 1/n scaling
  fftypes::KernelStrategy Algorithm = fftypes::KernelAuto;  // descriptive
  // Decides whether a lookup may return the entry.
  fftypes::SIMDLevel SIMDLevel = fftypes::SIMDNone;
  std::string Signature;  // e.g. "dit256_radix8ladder_avx2"
  // Higher first among equal ranks; negative: never returned.
  std::int64_t Priority = 0;
  fftypes::KernelType KernelType = fftypes::KernelTypeCore;  // descriptive
  // When non-zero, the level the entry is ordered under instead of SIMDLevel.
  fftypes::SIMDLevel RankLevel = fftypes::SIMDNone;
  // When true, ordered after every generic entry.
  bool RankBelowGeneric = false;
  // Both present: the codelets take the prepared table instead of W_n.
  TwiddleSizeFunc TwiddleSize = nullptr;
  PrepareTwiddleFunc<T> PrepareTwiddle = nullptr;
};

// Ordering key: −1 when RankBelowGeneric, else RankLevel when set, else
// SIMDLevel. Eligibility uses SIMDLevel alone.
template <class T>
int rank(const CodeletEntry<T>& e) {
  if (e.RankBelowGeneric) return -1;
  if (e.RankLevel != fftypes::SIMDNone) return e.RankLevel;
  return e.SIMDLevel;
}

// Whether a processor with these features can run codelets of the level.
// SIMDAVX2 needs FMA as well. Does not look at ForceGeneric.
bool CPUSupports(const cpu::Features& features, fftypes::SIMDLevel level);

template <class T>
class CodeletRegistry {
 public:
  using Entry = CodeletEntry<T>;
  using List = std::vector<Entry>;
  // A published map and its lists are never changed.
  using Map = std::unordered_map<std::int64_t, std::shared_ptr<const List>>;

  CodeletRegistry();
  CodeletRegistry(const CodeletRegistry&) = delete;
  CodeletRegistry& operator=(const CodeletRegistry&) = delete;

  // Adds the entry unvalidated and publishes a new map in which the entry's
  // size lists its entries by rank, then priority, both descending; ties keep
  // registration order.
  void Register(Entry entry);

  // The first entry for size, in list order, that has a non-negative priority
  // and that the processor supports (with ForceGeneric: that is generic).
  // Null when none qualifies. The entry stays valid and unchanged for the
  // registry's life, whatever is registered later.
  const Entry* Lookup(std::int64_t size, const cpu::Features& features) const;

  // Whether any entry is registered for size.
  bool Has(std::int64_t size) const;

  // The published map, read with one atomic load.
  const Map& snapshot() const;

 private:
  std::mutex mu_;  // writers only
  std::atomic<const Map*> codelets_{nullptr};
  // Every map ever published, kept so that a lookup that loaded an older map
  // and any entry it returned stay valid. Guarded by mu_.
  std::vector<std::unique_ptr<const Map>> published_;
};

// The selection rule of Lookup over a given map.
template <class T>
const CodeletEntry<T>* lookupIn(const typename CodeletRegistry<T>::Map& codelets, std::int64_t size,
                                const cpu::Features& features);

// A registry whose published map is empty (not absent).
template <class T>
std::unique_ptr<CodeletRegistry<T>> NewCodeletRegistry() {
  return std::make_unique<CodeletRegistry<T>>();
}

extern template class CodeletRegistry<fftypes::complex64>;
extern template class CodeletRegistry<fftypes::complex128>;

// Created by Init, empty, and never destroyed; null before Init.
extern CodeletRegistry<fftypes::complex64>* Registry64;
extern CodeletRegistry<fftypes::complex128>* Registry128;

// Package start-up: creates Registry64, then Registry128. Runs once.
void Init();

}  // namespace fft::registry
