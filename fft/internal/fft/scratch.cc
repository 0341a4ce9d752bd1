/*
 * Lends scratch buffers from a per-precision pool and grows storage only when a buffer's capacity
 * is below the request. For example, a returned 256-value buffer serves a later request for 200
 * with no allocation. The contents are never cleared.
 */
#include "fft/internal/fft/scratch.h"

#include <stdexcept>
#include <string>

namespace fft::fft {

base::Pool<ScratchBuffer<fftypes::complex64>>* mrScratchPool64 = nullptr;
base::Pool<ScratchBuffer<fftypes::complex128>>* mrScratchPool128 = nullptr;

namespace {

template <class T>
std::unique_ptr<ScratchBuffer<T>> getScratch(base::Pool<ScratchBuffer<T>>* pool, std::int64_t n) {
  if (pool == nullptr) fftypes::Panic("mixed-radix engine used before its package initialisation");
  // Rejected before the pool is touched, so a negative length takes no buffer.
  if (n < 0) throw std::out_of_range("scratch length out of range: " + std::to_string(n));
  std::unique_ptr<ScratchBuffer<T>> buffer = pool->Get();
  const auto length = static_cast<std::size_t>(n);
  if (buffer->capacity < length) {
    buffer->storage = std::make_unique_for_overwrite<T[]>(length);
    buffer->capacity = length;
  }
  buffer->length = length;
  return buffer;
}

}  // namespace

std::unique_ptr<ScratchBuffer<fftypes::complex64>> getMRScratch64(std::int64_t n) {
  return getScratch(mrScratchPool64, n);
}

std::unique_ptr<ScratchBuffer<fftypes::complex128>> getMRScratch128(std::int64_t n) {
  return getScratch(mrScratchPool128, n);
}

}  // namespace fft::fft
