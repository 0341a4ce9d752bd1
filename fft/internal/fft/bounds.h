// Range faults of the engine: every view it reads or writes is checked before
// the loop that touches it, and an index beyond the view is a programming
// fault (std::out_of_range), never a stray access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::fft {

// Faults unless 0 ≤ index < length.
inline void checkIndex(std::int64_t index, std::size_t length) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= length) fftypes::IndexFault(index, length);
}

// Faults unless a loop that touches positions first … last of a view of the
// given length stays inside it; an empty range (last < first) touches nothing.
inline void checkRange(std::int64_t first, std::int64_t last, std::size_t length) {
  if (last < first) return;
  checkIndex(first, length);
  checkIndex(last, length);
}

// view from position offset on; 0 ≤ offset ≤ its length.
template <class T>
std::span<T> tailFrom(std::span<T> view, std::int64_t offset) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) > view.size()) {
    throw std::out_of_range("slice bounds out of range [" + std::to_string(offset) + ":] with length " +
                            std::to_string(view.size()));
  }
  return view.subspan(static_cast<std::size_t>(offset));
}

// a·b, or a fault when the product leaves the signed 64-bit range, where no
// view index can lie anyway.
inline std::int64_t checkedProduct(std::int64_t a, std::int64_t b) {
  std::int64_t p;
  if (__builtin_mul_overflow(a, b, &p)) throw std::out_of_range("index computation overflows");
  return p;
}

}  // namespace fft::fft
