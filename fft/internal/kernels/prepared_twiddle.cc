/*
 * Serves prepared twiddle tables: get finds the table for (size, direction, signature) and builds
 * it on a miss, getPrepared checks that the cache exists and passes the entry's hooks, and each
 * public wrapper picks its precision's cache and aligned allocator. The caches stay null until
 * Init creates them.
 */
#include "fft/internal/kernels/prepared_twiddle.h"

#include <utility>

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

preparedTwiddleCache<complex64>* preparedTwiddleCache64 = nullptr;
preparedTwiddleCache<complex128>* preparedTwiddleCache128 = nullptr;

template <class T>
std::span<const T> preparedTwiddleCache<T>::get(std::int64_t n, bool inverse, std::string_view signature,
                                                registry::TwiddleSizeFunc twiddleSize,
                                                registry::PrepareTwiddleFunc<T> prepare, AllocFunc alloc) {
  if (twiddleSize == nullptr || prepare == nullptr) return {};
  // Looking up with the view key means a hit never copies the signature into a string.
  if (const preparedTwiddleEntry<T>* hit = m.LoadAs(preparedTwiddleKeyView{n, inverse, signature})) {
    return hit->data;
  }
  const std::int64_t size = twiddleSize(n);
  // Nothing is stored for a non-positive size, so every later call runs twiddleSize again and
  // returns empty.
  if (size <= 0) return {};
  preparedTwiddleEntry<T> built = alloc(size);
  prepare(n, inverse, built.data);
  // When another thread stored first, its table is the one returned, not the one built here.
  return m.LoadOrStore(preparedTwiddleKey{n, inverse, std::string(signature)}, std::move(built)).value.data;
}

// These instantiations back the extern template declarations in the header.
template class preparedTwiddleCache<complex64>;
template class preparedTwiddleCache<complex128>;

namespace {

template <class T>
std::span<const T> getPrepared(preparedTwiddleCache<T>* cache, const registry::CodeletEntry<T>& entry,
                               std::int64_t n, bool inverse, typename preparedTwiddleCache<T>::AllocFunc alloc) {
  // A null cache means Init has not run yet.
  if (cache == nullptr) fftypes::Panic("prepared-twiddle cache used before its package initialisation");
  return cache->get(n, inverse, entry.Signature, entry.TwiddleSize, entry.PrepareTwiddle, alloc);
}

}  // namespace

std::span<const complex64> GetPreparedTwiddle64(const registry::CodeletEntry<complex64>& entry, std::int64_t n,
                                                bool inverse) {
  return getPrepared(preparedTwiddleCache64, entry, n, inverse, memory::AllocAlignedComplex64);
}

std::span<const complex128> GetPreparedTwiddle128(const registry::CodeletEntry<complex128>& entry, std::int64_t n,
                                                  bool inverse) {
  return getPrepared(preparedTwiddleCache128, entry, n, inverse, memory::AllocAlignedComplex128);
}

}  // namespace fft::kernels
