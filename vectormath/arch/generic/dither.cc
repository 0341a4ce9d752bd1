/*
 * Scalar TPDF dither. Each element takes one registry::TPDFStep value from the caller's state at
 * position p and scales it; GenerateTPDF stores the result, while AddDitherTPDF adds it to dst.
 * The state and position are checked only when dst is non-empty. The advanced position is returned
 * so that a later call continues the same stream.
 */
#include <cstddef>
#include <cstdint>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/contract.h"
#include "vectormath/internal/registry/tpdf_walk.h"

namespace vectormath::generic {

int64_t GenerateTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  uint32_t* s = field->data();
  int64_t p = pos;
  for (size_t i = 0; i < dst.size(); ++i) {
    dst[i] = static_cast<double>(registry::TPDFStep(s, p)) * scale;
  }
  return p;
}

int64_t AddDitherTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  uint32_t* s = field->data();
  int64_t p = pos;
  for (size_t i = 0; i < dst.size(); ++i) {
    dst[i] = (static_cast<double>(registry::TPDFStep(s, p)) * scale) + dst[i];
  }
  return p;
}

}  // namespace vectormath::generic
