// The radix-8 ladder's prepared twiddle table and group-start lists.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "fft/internal/kernels/radix8_ladder.h"
#include "fft/internal/math/complex.h"
#include "fft/internal/math/permutation.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

constinit radix8GroupIndexTable radix8GroupIndexTables[17];

namespace {

template <class T>
void prepareTwiddleRadix8(std::int64_t n, bool inverse, std::span<T> dst) {
  const Radix8Limit shape = radix8Limit(n);
  if (!shape.ok) return;
  const auto length = static_cast<std::size_t>(n + 8);
  if (dst.size() < length) return;
  std::fill_n(dst.begin(), length, T{0, 0});

  // (σ + σ)·π rather than a 2π constant, and the product taken before the
  // division: the SIMD kernels' tables are defined to these bits. The sign of
  // the angle is σ's alone, so the inverse table is the exact conjugate of the
  // forward one and W(0) is (1, −0) forward.
  const double sigma = inverse ? 1.0 : -1.0;
  const double factor = (sigma + sigma) * 3.141592653589793;
  const double size = static_cast<double>(n);
  const auto w = [&](std::int64_t e) {
    const double theta = (static_cast<double>(e % n) * factor) / size;
    return math::ComplexFromFloat64<T>(std::cos(theta), std::sin(theta));
  };

  std::size_t offset = 0;
  for (std::int64_t m = 8; 8 * m <= shape.limit; m *= 8) {
    const std::int64_t step = n / (8 * m);
    for (std::int64_t d = 1; d <= 7; ++d) {
      for (std::int64_t j = 0; j < m; ++j) dst[offset + static_cast<std::size_t>(j)] = w(d * j * step);
      offset += static_cast<std::size_t>(m);
    }
  }
  const std::int64_t run = n / shape.tail;
  for (std::int64_t d = 1; d < shape.tail; ++d) {
    for (std::int64_t j = 0; j < run; ++j) dst[offset + static_cast<std::size_t>(j)] = w(d * j);
    offset += static_cast<std::size_t>(run);
  }
}

// The body run once per slot. A permutation of the wrong length leaves the
// slot empty, so the ladder refuses that size instead of reading past it.
void buildGroupIndices(std::int64_t n, radix8GroupIndexTable& slot) {
  const Radix8Limit shape = radix8Limit(n);
  if (!shape.ok) return;
  const std::vector<std::int64_t> p = shape.tail == 1 ? math::ComputePermutationIndices(n, 8)
                                                      : math::computeSplitThenDigitReversal(n, 8, shape.tail);
  if (p.size() != static_cast<std::size_t>(n)) return;
  const auto groups = static_cast<std::size_t>(n / 8);
  // Kept for the life of the process: codelets on other threads may read it
  // until the very end.
  auto* idx = new std::int32_t[groups];
  for (std::size_t g = 0; g < groups; ++g) idx[g] = static_cast<std::int32_t>(p[8 * g]);
  slot.idx = std::span<const std::int32_t>(idx, groups);
}

}  // namespace

std::int64_t twiddleSizeRadix8(std::int64_t n) { return radix8SizeOK(n) ? n + 8 : 0; }

void prepareTwiddleRadix8Complex64(std::int64_t n, bool inverse, std::span<complex64> dst) {
  prepareTwiddleRadix8(n, inverse, dst);
}

void prepareTwiddleRadix8Complex128(std::int64_t n, bool inverse, std::span<complex128> dst) {
  prepareTwiddleRadix8(n, inverse, dst);
}

std::span<const std::int32_t> radix8GroupIndices(std::int64_t n) {
  if (!radix8SizeOK(n)) return {};
  radix8GroupIndexTable& slot = radix8GroupIndexTables[std::countr_zero(static_cast<std::uint64_t>(n))];
  std::call_once(slot.once, buildGroupIndices, n, std::ref(slot));
  return slot.idx;
}

}  // namespace fft::kernels
