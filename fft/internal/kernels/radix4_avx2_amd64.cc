/*
 * Builds the group-start tables that the AVX2 radix-4 codelets need, and exposes the complex64
 * twiddle sizing, the twiddle table fill and four entry points. Each entry point passes its
 * direction and fused flags to runRadix4AVX2. That front-end checks the size, then calls
 * radix4GroupIndices, which fills a size's slot once under the slot's run-once guard and shares it
 * afterwards.
 */
#include "fft/internal/kernels/radix4_avx2_amd64.h"

#include <vector>

#include "fft/internal/math/permutation.h"

namespace fft::kernels {

using fftypes::complex64;

// There are 17 slots indexed by log2 n. Sizes 16 to 65536 use slots 4 to 16.
constinit radix4GroupIndexTable radix4GroupIndexTables[17];

std::span<const std::int32_t> radix4GroupIndices(std::int64_t n) {
  // The slot is log2 n, so the size rule comes first.
  const Radix4AVX2Limit shape = radix4AVX2Limit(n);
  if (!shape.ok) return {};
  int log2n = 0;
  while ((std::int64_t{1} << log2n) < n) ++log2n;
  radix4GroupIndexTable& slot = radix4GroupIndexTables[log2n];
  std::call_once(slot.once, [&] {
    // Per the header, the second argument selects base-4 digit reversal when limit equals n and
    // the radix-4-then-2 split otherwise.
    const std::vector<std::int64_t> p = math::ComputePermutationIndices(n, shape.limit == n ? 4 : -24);
    // A permutation of the wrong length leaves idx empty. The once flag is still spent, so later
    // calls for this size also return an empty span.
    if (std::ssize(p) != n) return;
    auto* idx = new std::int32_t[static_cast<std::size_t>(n / 4)];
    // Keeps every fourth entry. For n = 16, the entries g = 0 to 3 take p[0], p[4], p[8] and
    // p[12].
    for (std::int64_t g = 0; g < n / 4; ++g) idx[g] = static_cast<std::int32_t>(p[4 * g]);
    slot.idx = std::span<const std::int32_t>(idx, static_cast<std::size_t>(n / 4));
  });
  return slot.idx;
}

// For example, n = 16 gives 20, while n = 24, which is not a power of two, gives 0.
std::int64_t twiddleSizeRadix4AVX2(std::int64_t n) { return radix4AVX2SizeOK(n) ? n + 4 : 0; }

void prepareTwiddleRadix4AVX2(std::int64_t n, bool inverse, std::span<complex64> dst) {
  prepareRadix4AVX2Table(n, inverse, dst);
}


bool forwardRadix4AVX2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix4AVX2<complex64>(dst, src, twiddle, scratch, false, false);
}

bool inverseRadix4AVX2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix4AVX2<complex64>(dst, src, twiddle, scratch, true, false);
}

bool forwardRadix4AVX2FusedComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                     std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix4AVX2<complex64>(dst, src, twiddle, scratch, false, true);
}

bool inverseRadix4AVX2FusedComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                     std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return runRadix4AVX2<complex64>(dst, src, twiddle, scratch, true, true);
}

}  // namespace fft::kernels
