/*
 * Builds zero-filled complex buffers whose first value lies on an AlignmentBytes boundary.
 * allocAligned over-allocates a byte vector by AlignmentBytes − 1, finds the first aligned address
 * inside it, and starts the n values there. The two exported functions are its complex64 and
 * complex128 instances.
 */
#include "fft/internal/memory/aligned.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace fft::memory {
namespace {

template <class T>
AlignedBuffer<T> allocAligned(std::int64_t n) {
  AlignedBuffer<T> buf;
  if (n <= 0) return buf;
  constexpr std::uint64_t slack = AlignmentBytes - 1;
  // Rejects any n for which n·sizeof(T) + slack would not fit in 64 bits, before that product is
  // formed.
  if (static_cast<std::uint64_t>(n) > (std::numeric_limits<std::uint64_t>::max() - slack) / sizeof(T)) {
    throw std::length_error("quelda: aligned buffer size out of range");
  }
  buf.backing.resize(static_cast<std::size_t>(n) * sizeof(T) + slack);  // zeroed
  const auto start = reinterpret_cast<std::uintptr_t>(buf.backing.data());
  // If the backing starts at address 100, AlignPtr gives 128, an offset of 28 bytes. The offset is
  // never above 63, so the slack leaves room for all n values.
  void* first = buf.backing.data() + (AlignPtr(start, AlignmentBytes) - start);
  // Start the lifetime of the n values in the zeroed bytes.
  T* data = std::uninitialized_value_construct_n(static_cast<T*>(first), static_cast<std::size_t>(n)) -
            static_cast<std::size_t>(n);
  buf.data = std::span<T>(data, static_cast<std::size_t>(n));
  return buf;
}

}  // namespace

AlignedBuffer<fftypes::complex64> AllocAlignedComplex64(std::int64_t n) {
  return allocAligned<fftypes::complex64>(n);
}

AlignedBuffer<fftypes::complex128> AllocAlignedComplex128(std::int64_t n) {
  return allocAligned<fftypes::complex128>(n);
}

}  // namespace fft::memory
