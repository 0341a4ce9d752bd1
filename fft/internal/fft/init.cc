#include <mutex>

#include "fft/internal/fft/fft.h"
#include "fft/internal/fft/mixed_radix.h"
#include "fft/internal/fft/mixed_radix_simd.h"
#include "fft/internal/fft/scratch.h"

namespace fft::fft {
namespace {
constinit std::once_flag initOnce;
}  // namespace

// The caches and pools are never destroyed: transforms on host threads may
// still run while the process exits.
void Init() {
  std::call_once(initOnce, [] {
    bitrevCache = new base::ConcurrentMap<std::int64_t, std::vector<std::int64_t>>();
    mrScratchPool64 = new base::Pool<ScratchBuffer<complex64>>();
    mrScratchPool128 = new base::Pool<ScratchBuffer<complex128>>();
    stageTwiddleCache64 = new StageTwiddleCache<complex64>();
    stageTwiddleCache128 = new StageTwiddleCache<complex128>();
    leafTwiddleCache64 = new base::ConcurrentMap<std::int64_t, std::vector<complex64>>();
    leafTwiddleCache128 = new base::ConcurrentMap<std::int64_t, std::vector<complex128>>();
    initMixedRadix();
    // The SIMD layer replaces the engine's recursion step and leaf answers.
    initMixedRadixSIMD();
  });
}

}  // namespace fft::fft
