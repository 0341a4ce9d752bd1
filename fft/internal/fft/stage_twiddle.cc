/*
 * Builds and caches the twiddle table a vectorised mixed-radix stage reads, keyed by n, radix and
 * direction, and decides which stages get one. A stage qualifies only when the caller's table is
 * exactly n*step long and mixedRadixStageVectorizable accepts its radix and size; otherwise
 * stageTwiddle returns an empty span. Both precisions share the logic, and each panics until its
 * cache exists.
 */
#include <type_traits>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/mixed_radix.h"
#include "fft/internal/math/complex.h"
#include "fft/internal/math/twiddle.h"

namespace fft::fft {

StageTwiddleCache<complex64>* stageTwiddleCache64 = nullptr;
StageTwiddleCache<complex128>* stageTwiddleCache128 = nullptr;
base::ConcurrentMap<std::int64_t, std::vector<std::int64_t>>* bitrevCache = nullptr;

namespace {

template <class T>
StageTwiddleCache<T>& stageTwiddleCache() {
  StageTwiddleCache<T>* cache;
  if constexpr (std::is_same_v<T, complex64>) {
    cache = stageTwiddleCache64;
  } else {
    cache = stageTwiddleCache128;
  }
  if (cache == nullptr) fftypes::Panic("mixed-radix engine used before its package initialisation");
  return *cache;
}

template <class T>
std::span<const T> stageTwiddle(std::int64_t n, std::int64_t radix, std::int64_t step, std::int64_t tableLen,
                                bool inverse) {
  if (!leafTwiddleUsable(n, step, tableLen) || !mixedRadixStageVectorizable(n, radix)) return {};
  StageTwiddleCache<T>& cache = stageTwiddleCache<T>();
  const stageTwiddleKey key{n, radix, inverse};
  if (const std::vector<T>* stored = cache.Load(key)) return *stored;
  // The stage's own W_n, not the caller's strided W_N: its entries round
  // differently, and every stage of size n shares the table.
  const std::vector<T> base = math::ComputeTwiddleFactors<T>(n);
  // Row j holds W_n^(j*k) for k < span, conjugated for the inverse, and row 0 is all ones. For n =
  // 12 and radix 3, span is 4 and the rows read base[0..3] and base[0,2,4,6]. The largest index,
  // (radix-1)*(span-1), is always below n.
  const std::int64_t span = n / radix;
  std::vector<T> table(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < span; ++k) table[static_cast<std::size_t>(k)] = T{1, 0};
  for (std::int64_t j = 1; j < radix; ++j) {
    for (std::int64_t k = 0; k < span; ++k) {
      const T w = base[static_cast<std::size_t>(j * k)];
      table[static_cast<std::size_t>(j * span + k)] = inverse ? math::Conj(w) : w;
    }
  }
  // Two threads may build the same table; both use the one stored first.
  return cache.LoadOrStore(key, std::move(table)).value;
}

}  // namespace

bool mixedRadixStageVectorizable(std::int64_t n, std::int64_t radix) {
  switch (radix) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 11:
      break;
    default:
      return false;
  }
  const std::int64_t span = n / radix;
  // n - span is the number of table entries outside row 0; for example, n = 40 with radix 8 gives
  // span 5 and 35 entries. Below the minimum, no table is built.
  if (n - span < mixedRadixStageMinMuls) return false;
  // Radix 7 gets a table only where the fused AVX2 radix-7 stage will use it,
  // which needs FMA as well.
  if (radix == 7) {
    const cpu::Features f = cpu::DetectFeatures();
    return span >= mixedRadixStageAsmMinSpan && f.HasAVX2 && f.HasFMA;
  }
  return true;
}

bool leafTwiddleUsable(std::int64_t n, std::int64_t step, std::int64_t tableLen) {
  std::int64_t product;
  // __builtin_mul_overflow rejects an n*step that wraps, so it cannot match tableLen by accident.
  // For example, n = 16 with step = 3 is usable only for a 48-entry table.
  return n > 0 && step > 0 && !__builtin_mul_overflow(n, step, &product) && product == tableLen;
}

std::span<const complex64> stageTwiddle64(std::int64_t n, std::int64_t radix, std::int64_t step,
                                          std::int64_t tableLen, bool inverse) {
  return stageTwiddle<complex64>(n, radix, step, tableLen, inverse);
}

std::span<const complex128> stageTwiddle128(std::int64_t n, std::int64_t radix, std::int64_t step,
                                            std::int64_t tableLen, bool inverse) {
  return stageTwiddle<complex128>(n, radix, step, tableLen, inverse);
}

}  // namespace fft::fft
