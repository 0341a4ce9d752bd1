// The variable-size AVX2 radix-4 codelets: front-ends that give the radix-4
// kernels of package amd64 the codelet form for every power of two from 16
// to 65536. Each takes n from src, refuses other sizes (false, nothing
// touched), passes the group starts of n, limit, the direction, the fused
// flag and the scale, and returns the kernel's answer. The twiddle vector
// must be the one prepareTwiddleRadix4AVX2 (…Complex128) built for n and the
// same direction; its contents are not checked. Like the kernels, the
// front-ends execute AVX2 and FMA instructions and test nothing: only a
// caller that knows the processor has both may call them.
#pragma once

#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <span>
#include <type_traits>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels {

inline constexpr std::int64_t radix4AVX2MinSize = 16;
inline constexpr std::int64_t radix4AVX2MaxSize = 65536;

struct Radix4AVX2Limit {
  std::int64_t limit = 0;  // the length the radix-4 passes complete
  bool ok = false;
};

// ok for a power of two from 16 to 65536; limit is n when log2 n is even,
// n/2 (joined by one radix-2 pass) when it is odd.
constexpr Radix4AVX2Limit radix4AVX2Limit(std::int64_t n) {
  if (n < radix4AVX2MinSize || n > radix4AVX2MaxSize || (n & (n - 1)) != 0) return {};
  int log2n = 0;
  while ((std::int64_t{1} << log2n) < n) ++log2n;
  return {log2n % 2 == 0 ? n : n / 2, true};
}

constexpr bool radix4AVX2SizeOK(std::int64_t n) { return radix4AVX2Limit(n).ok; }

// n + 4 for a valid size, else 0.
std::int64_t twiddleSizeRadix4AVX2(std::int64_t n);
std::int64_t twiddleSizeRadix4AVX2Complex128(std::int64_t n);

// For a valid n and a dst of at least n + 4 entries: zeroes them, then writes
// from entry 0, with E(e) = exp(±2πi·e/n) (− forward, + inverse), three
// blocks of s entries per radix-4 stage s = 4, 16, … while 4s ≤ limit (block
// mul holding E(mul·j·(n/(4s)) mod n), j < s), then, when limit < n, E(j) for
// j < n/2: n − 4 entries, the last 8 of n + 4 stay zero. Otherwise leaves
// dst unchanged.
void prepareTwiddleRadix4AVX2(std::int64_t n, bool inverse, std::span<fftypes::complex64> dst);
void prepareTwiddleRadix4AVX2Complex128(std::int64_t n, bool inverse, std::span<fftypes::complex128> dst);

// The group starts of n: n/4 entries, entry g = P[4g] of the input
// permutation (base-4 digit reversal when limit = n, the radix-4-then-2 split
// otherwise). Built on the first request for the size under its slot's
// run-once guard, then shared read-only. Empty for an invalid size.
std::span<const std::int32_t> radix4GroupIndices(std::int64_t n);

// One slot per log2 n: idx is set under once and never freed.
struct radix4GroupIndexTable {
  std::once_flag once;
  std::span<const std::int32_t> idx;
};
extern radix4GroupIndexTable radix4GroupIndexTables[17];

bool forwardRadix4AVX2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool inverseRadix4AVX2Complex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
// The same with the last radix-4 pass fused with the radix-2 pass (odd
// log2 n from 128 on); bit for bit the same results.
bool forwardRadix4AVX2FusedComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                     std::span<const fftypes::complex64> twiddle,
                                     std::span<fftypes::complex64> scratch);
bool inverseRadix4AVX2FusedComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                     std::span<const fftypes::complex64> twiddle,
                                     std::span<fftypes::complex64> scratch);

bool forwardRadix4AVX2Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);
bool inverseRadix4AVX2Complex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                 std::span<const fftypes::complex128> twiddle,
                                 std::span<fftypes::complex128> scratch);
// Fused from 32 points on (odd log2 n).
bool forwardRadix4AVX2FusedComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                      std::span<const fftypes::complex128> twiddle,
                                      std::span<fftypes::complex128> scratch);
bool inverseRadix4AVX2FusedComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                      std::span<const fftypes::complex128> twiddle,
                                      std::span<fftypes::complex128> scratch);

// The table fill of both precisions.
template <class T>
void prepareRadix4AVX2Table(std::int64_t n, bool inverse, std::span<T> dst) {
  const Radix4AVX2Limit shape = radix4AVX2Limit(n);
  if (!shape.ok || std::ssize(dst) < n + 4) return;
  for (std::int64_t i = 0; i < n + 4; ++i) dst[i] = T{};
  const double sign = inverse ? 1.0 : -1.0;
  const double turn = (sign + sign) * std::numbers::pi;
  const auto entry = [&](std::int64_t e) {
    const double angle = (static_cast<double>(e % n) * turn) / static_cast<double>(n);
    return math::ComplexFromFloat64<T>(std::cos(angle), std::sin(angle));
  };
  std::int64_t at = 0;
  for (std::int64_t s = 4; 4 * s <= shape.limit; s *= 4) {
    const std::int64_t stride = n / (4 * s);
    for (std::int64_t mul = 1; mul <= 3; ++mul) {
      for (std::int64_t j = 0; j < s; ++j) dst[at++] = entry(mul * j * stride);
    }
  }
  if (shape.limit < n) {
    for (std::int64_t j = 0; j < n / 2; ++j) dst[at++] = entry(j);
  }
}

// The front-end of both precisions: n from src, the size rule, then the
// kernel with the group starts, limit, direction, fused flag and scale
// (1, or 1/n in the element's precision for the inverse).
template <class T>
bool runRadix4AVX2(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch,
                   bool inverse, bool fused) {
  using R = math::RealOf<T>;
  const std::int64_t n = std::ssize(src);
  const Radix4AVX2Limit shape = radix4AVX2Limit(n);
  if (!shape.ok) return false;
  const std::span<const std::int32_t> groups = radix4GroupIndices(n);
  const R scale = inverse ? R(1) / static_cast<R>(n) : R(1);
  const auto call = [&](auto kernel) {
    return kernel(dst.data(), std::ssize(dst), src.data(), n, twiddle.data(), std::ssize(twiddle), scratch.data(),
                  std::ssize(scratch), groups.data(), std::ssize(groups), shape.limit, inverse, fused, scale);
  };
  if constexpr (std::is_same_v<T, fftypes::complex64>) {
    return call(amd64::radix4Complex64);
  } else {
    return call(amd64::radix4Complex128);
  }
}

}  // namespace fft::kernels
