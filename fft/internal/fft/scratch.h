// Scratch buffers of the engine's leaf calls, lent from one pool per
// precision so that a steady stream of transforms allocates nothing once the
// pool holds its buffers. The pool may drop idle buffers at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/pool.h"
#include "fft/internal/fftypes/fftypes.h"

namespace fft::fft {

// A buffer of complex values that keeps its storage between uses; a new one
// is empty (length and capacity 0).
template <class T>
struct ScratchBuffer {
  std::unique_ptr<T[]> storage;
  std::size_t length = 0;
  std::size_t capacity = 0;

  std::span<T> View() const { return {storage.get(), length}; }
};

// Created by Init; null before.
extern base::Pool<ScratchBuffer<fftypes::complex64>>* mrScratchPool64;
extern base::Pool<ScratchBuffer<fftypes::complex128>>* mrScratchPool128;

// A buffer from the pool resized to n values (a larger storage only when its
// capacity is below n); the values are not cleared. The caller puts it back
// into the same pool. A negative n is a range fault.
std::unique_ptr<ScratchBuffer<fftypes::complex64>> getMRScratch64(std::int64_t n);
std::unique_ptr<ScratchBuffer<fftypes::complex128>> getMRScratch128(std::int64_t n);

}  // namespace fft::fft
