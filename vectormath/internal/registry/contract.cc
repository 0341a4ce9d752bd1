/*
 * Throws the argument faults that the kernels share: invalid_argument for a length mismatch or a
 * null TPDF state, and out_of_range for a position outside the state's words.
 */
#include "vectormath/internal/registry/contract.h"

#include <stdexcept>
#include <string>

namespace vectormath::registry {

void PanicLengthMismatch() { throw std::invalid_argument("sorbel: slice length mismatch"); }

void CheckTPDF(const TPDFState* field, int64_t pos) {
  if (field == nullptr) {
    throw std::invalid_argument("sorbel: TPDF state is missing");
  }
  if (pos < 0 || pos >= static_cast<int64_t>(field->size())) {
    throw std::out_of_range("sorbel: TPDF position " + std::to_string(pos) +
                            " out of range [0, 64)");
  }
}

}  // namespace vectormath::registry
