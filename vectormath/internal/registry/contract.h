// The argument checks that every form of an operation makes before it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "vectormath/internal/registry/registry.h"

namespace vectormath::registry {

// Raises the fault "sorbel: slice length mismatch" (std::invalid_argument).
[[noreturn]] void PanicLengthMismatch();

// Faults unless every length equals the first.
inline void CheckSameLengths(std::initializer_list<size_t> lengths) {
  const size_t first = *lengths.begin();
  for (size_t n : lengths) {
    if (n != first) PanicLengthMismatch();
  }
}

// For a non-empty dst: faults (std::invalid_argument) on a missing state and
// (std::out_of_range) on a position outside 0 to 63, before any sample.
void CheckTPDF(const TPDFState* field, int64_t pos);

}  // namespace vectormath::registry
