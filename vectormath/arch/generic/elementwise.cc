/*
 * Scalar reference bodies for the element-wise block operations. Each one checks that all its
 * spans share one length before its loop, so a mismatch throws before any element is written. It
 * then runs one plain loop whose parenthesised operand order the SIMD forms reproduce bit for bit.
 */
#include <cstddef>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::generic {

using registry::CheckSameLengths;

void AddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = a[i] + b[i];
}

void AddBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = dst[i] + src[i];
}

void MulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = a[i] * b[i];
}

void MulBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = dst[i] * src[i];
}

void ScaleBlock(std::span<double> dst, std::span<const double> src, double scale) {
  CheckSameLengths({dst.size(), src.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = src[i] * scale;
}

// The only operation here with one span, so there is nothing to check and any length, including
// zero, is accepted.
void ScaleBlockInPlace(std::span<double> dst, double scale) {
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = dst[i] * scale;
}

void AddMulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 double scale) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = (a[i] + b[i]) * scale;
}

void MulAddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 std::span<const double> c) {
  CheckSameLengths({dst.size(), a.size(), b.size(), c.size()});
  // The product and the sum are separate operations; the conformance test expects the rounded
  // product, not a fused result.
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = (a[i] * b[i]) + c[i];
}

void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale) {
  CheckSameLengths({dst.size(), src.size()});
  // Adds the scaled source first and dst last; the sse2 form has no body for this operation.
  for (size_t i = 0; i < dst.size(); ++i) dst[i] = (src[i] * scale) + dst[i];
}

}  // namespace vectormath::generic
