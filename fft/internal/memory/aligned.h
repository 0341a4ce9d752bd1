// Complex buffers whose first entry lies on a 64-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::memory {

inline constexpr std::uintptr_t AlignmentBytes = 64;

// The first address at or above ptr that is a multiple of alignment (a power
// of two): (ptr + alignment − 1) with the low bits cleared.
constexpr std::uintptr_t AlignPtr(std::uintptr_t ptr, std::uintptr_t alignment) {
  return (ptr + alignment - 1) & ~(alignment - 1);
}

// data: n values starting on a 64-byte boundary inside backing, the zeroed
// byte array that owns them. Move-only: a copy of the backing would leave data
// pointing at the original.
template <class T>
struct AlignedBuffer {
  std::span<T> data;
  std::vector<std::byte> backing;

  AlignedBuffer() = default;
  AlignedBuffer(AlignedBuffer&&) noexcept = default;
  AlignedBuffer& operator=(AlignedBuffer&&) noexcept = default;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
};

// n ≤ 0: neither data nor backing. Otherwise a backing of n·8 + 63 bytes
// (n·16 + 63 for complex128); a size whose byte count overflows is a fault
// (std::length_error), as an allocation of that size would be.
AlignedBuffer<fftypes::complex64> AllocAlignedComplex64(std::int64_t n);
AlignedBuffer<fftypes::complex128> AllocAlignedComplex128(std::int64_t n);

}  // namespace fft::memory
