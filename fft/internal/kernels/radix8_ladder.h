// The radix-8 ladder: variable-size transforms of 8 to 65536 points (powers of
// two) as radix-8 passes closed by one radix-2 or radix-4 pass. The size rule,
// the prepared twiddle table and the group-start lists here are the one
// definition that the portable ladder and the SIMD ladder kernels share: the
// kernels find the table and the lists exactly in this layout.
#pragma once

#include <bit>
#include <cstdint>
#include <mutex>
#include <span>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

inline constexpr std::int64_t radix8MinSize = 8;
inline constexpr std::int64_t radix8MaxSize = 65536;

// The ladder shape of n: the radix-8 passes cover limit points (a power of
// eight) and the closing pass joins tail (1, 2 or 4) such transforms, so
// n = tail · limit. ok only for powers of two from 8 to 65536; otherwise
// limit and tail are 0.
struct Radix8Limit {
  std::int64_t limit = 0;
  std::int64_t tail = 0;
  bool ok = false;
};

constexpr Radix8Limit radix8Limit(std::int64_t n) {
  if (n < radix8MinSize || n > radix8MaxSize || (n & (n - 1)) != 0) return {};
  switch (std::countr_zero(static_cast<std::uint64_t>(n)) % 3) {
    case 0:
      return {n, 1, true};
    case 1:
      return {n / 2, 2, true};
    default:
      return {n / 4, 4, true};
  }
}

constexpr bool radix8SizeOK(std::int64_t n) { return radix8Limit(n).ok; }

// Entries of the prepared table of size n: n + 8 for a ladder size, else 0.
std::int64_t twiddleSizeRadix8(std::int64_t n);

// Fills dst[0 … n + 7] with the table of size n for one direction: the stage
// blocks of spans 8, 64, 512, 4096 (while 8·span ≤ limit), each seven rows of
// span entries W(d·j·n/(8·span)); then, for tail 2 or 4, tail − 1 rows of
// n/tail entries W(d·j); then zeros up to n + 7. W(e) = exp(σ·2πi·e/n), σ = −1
// forward and +1 inverse, so the inverse table is the exact conjugate of the
// forward one. Does nothing for a size that fails the rule or a dst shorter
// than n + 8; entries from n + 8 on are never touched.
void prepareTwiddleRadix8Complex64(std::int64_t n, bool inverse, std::span<fftypes::complex64> dst);
void prepareTwiddleRadix8Complex128(std::int64_t n, bool inverse, std::span<fftypes::complex128> dst);

// One slot of the group-start lists, built once on first demand.
struct radix8GroupIndexTable {
  std::once_flag once;
  std::span<const std::int32_t> idx;  // empty until built; never freed
};

// Indexed by log2 n; slots 3 … 16 are used. Read only through
// radix8GroupIndices, which orders every read after the slot's construction.
extern radix8GroupIndexTable radix8GroupIndexTables[17];

// The n/8 start indices of the first pass's groups: group g gathers
// src[idx[g] + k·n/8], k = 0 … 7, the inputs that the ladder's input
// permutation puts at positions 8·g … 8·g + 7. Built on the first request for
// the size (concurrent first callers wait for one construction) and shared
// read-only for the life of the process; empty for a size that fails the rule.
std::span<const std::int32_t> radix8GroupIndices(std::int64_t n);

// The portable ladder, codelets of the contract taking their size from src.
// twiddle is the prepared table of the codelet's own direction (n + 8
// entries); the inverse includes the 1/n scaling.
bool forwardRadix8Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                            std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool inverseRadix8Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                            std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool forwardRadix8Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                             std::span<const fftypes::complex128> twiddle, std::span<fftypes::complex128> scratch);
bool inverseRadix8Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                             std::span<const fftypes::complex128> twiddle, std::span<fftypes::complex128> scratch);

}  // namespace fft::kernels
