// The prepared-twiddle cache: the tables that registry entries with a twiddle
// preparation (the AVX2 radix-4 family, the radix-8 ladders) take instead of
// the plain W_n, built once per size, direction and codelet signature into
// 64-byte aligned storage and shared read-only for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/concurrent_map.h"
#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/memory/aligned.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels {

struct preparedTwiddleKey {
  std::int64_t size;
  bool inverse;
  std::string signature;
};

// The key as a lookup forms it, without copying the signature.
struct preparedTwiddleKeyView {
  std::int64_t size;
  bool inverse;
  std::string_view signature;
  friend bool operator==(const preparedTwiddleKey& a, const preparedTwiddleKeyView& b) {
    return a.size == b.size && a.inverse == b.inverse && a.signature == b.signature;
  }
};

inline bool operator==(const preparedTwiddleKey& a, const preparedTwiddleKey& b) {
  return a == preparedTwiddleKeyView{b.size, b.inverse, b.signature};
}

struct preparedTwiddleKeyHash {
  std::size_t operator()(const preparedTwiddleKeyView& k) const {
    return std::hash<std::string_view>{}(k.signature) ^ static_cast<std::size_t>(k.size * 2 + (k.inverse ? 1 : 0));
  }
  std::size_t operator()(const preparedTwiddleKey& k) const {
    return (*this)(preparedTwiddleKeyView{k.size, k.inverse, k.signature});
  }
};

// The table (data, on a 64-byte boundary) with the store that owns it.
template <class T>
using preparedTwiddleEntry = memory::AlignedBuffer<T>;

template <class T>
class preparedTwiddleCache {
 public:
  using AllocFunc = memory::AlignedBuffer<T> (*)(std::int64_t n);

  // The table of (n, inverse, signature): empty when twiddleSize or prepare
  // is absent, or when twiddleSize(n) ≤ 0 (nothing is stored then);
  // otherwise the stored table, built on a miss as alloc(twiddleSize(n))
  // filled by prepare(n, inverse, ·). Two threads that miss at once may both
  // build; both get the table stored first.
  std::span<const T> get(std::int64_t n, bool inverse, std::string_view signature,
                         registry::TwiddleSizeFunc twiddleSize, registry::PrepareTwiddleFunc<T> prepare,
                         AllocFunc alloc);

  // The number of tables held; for tests.
  std::size_t size() const { return m.Size(); }

 private:
  base::ConcurrentMap<preparedTwiddleKey, preparedTwiddleEntry<T>, preparedTwiddleKeyHash> m;
};

extern template class preparedTwiddleCache<fftypes::complex64>;
extern template class preparedTwiddleCache<fftypes::complex128>;

// Created empty by Init and never destroyed; null before.
extern preparedTwiddleCache<fftypes::complex64>* preparedTwiddleCache64;
extern preparedTwiddleCache<fftypes::complex128>* preparedTwiddleCache128;

// The prepared table the entry's codelets take for n points and the
// direction, from the cache of the precision; empty when the entry prepares
// none. Using the cache before Init is a programming fault.
std::span<const fftypes::complex64> GetPreparedTwiddle64(const registry::CodeletEntry<fftypes::complex64>& entry,
                                                         std::int64_t n, bool inverse);
std::span<const fftypes::complex128> GetPreparedTwiddle128(
    const registry::CodeletEntry<fftypes::complex128>& entry, std::int64_t n, bool inverse);

}  // namespace fft::kernels
