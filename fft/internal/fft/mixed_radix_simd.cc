/*
 * Connects registered leaf codelets at AVX2 or above to the mixed-radix recursion, for both
 * precisions. The precision traits choose the registry, scratch pool, table lookups, portable
 * recursion and rescale for complex64 or complex128, so each templated helper is written once. At
 * a level with one radix left and a leaf of exactly that size, recursionStep gathers strided
 * input, picks a twiddle table (prepared, cached W_n, or a gathered copy), borrows pooled scratch
 * and runs the codelet. Any other level, or a refusal, goes to the portable recursion.
 * initMixedRadixSIMD installs these routines into the engine's hooks.
 */
#include "fft/internal/fft/mixed_radix_simd.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/array_kernels.h"
#include "fft/internal/fft/bounds.h"
#include "fft/internal/fft/scratch.h"
#include "fft/internal/kernels/prepared_twiddle.h"
#include "fft/internal/math/twiddle.h"
#include "fft/internal/registry/registry.h"

namespace fft::fft {

// Per-n W_n caches for the leaf calls; leafTwiddle panics while they are null.
base::ConcurrentMap<std::int64_t, std::vector<complex64>>* leafTwiddleCache64 = nullptr;
base::ConcurrentMap<std::int64_t, std::vector<complex128>>* leafTwiddleCache128 = nullptr;

namespace {

[[noreturn]] void notInitialised() {
  fftypes::Panic("mixed-radix engine used before its package initialisation");
}

// What differs between the precisions.
template <class T>
struct precision;

// undoScale multiplies by n as a float: for n = 16, every part of the inverse output is multiplied
// by 16.0f.
template <>
struct precision<complex64> {
  static registry::CodeletRegistry<complex64>* reg() { return registry::Registry64; }
  static base::Pool<ScratchBuffer<complex64>>* pool() { return mrScratchPool64; }
  static constexpr auto scratch = getMRScratch64;
  static constexpr auto prepared = kernels::GetPreparedTwiddle64;
  static constexpr auto plainTable = leafTwiddle64;
  static constexpr auto portable = mixedRadixRecursivePingPongComplex64;
  static void undoScale(std::span<complex64> dst, std::int64_t n) {
    ScaleComplex64InPlace(dst, static_cast<float>(n));
  }
};

template <>
struct precision<complex128> {
  static registry::CodeletRegistry<complex128>* reg() { return registry::Registry128; }
  static base::Pool<ScratchBuffer<complex128>>* pool() { return mrScratchPool128; }
  static constexpr auto scratch = getMRScratch128;
  static constexpr auto prepared = kernels::GetPreparedTwiddle128;
  static constexpr auto plainTable = leafTwiddle128;
  static constexpr auto portable = mixedRadixRecursivePingPongComplex128;
  static void undoScale(std::span<complex128> dst, std::int64_t n) {
    ScaleComplex128InPlace(dst, static_cast<double>(n));
  }
};

// Features are detected at each call. Entries below AVX2, or missing either direction, are
// rejected, so a non-null entry can run both forward and inverse.
template <class T>
const registry::CodeletEntry<T>* leafCodelet(std::int64_t n) {
  const registry::CodeletRegistry<T>* reg = precision<T>::reg();
  if (reg == nullptr) notInitialised();
  const registry::CodeletEntry<T>* e = reg->Lookup(n, cpu::DetectFeatures());
  if (e == nullptr || e->SIMDLevel < fftypes::SIMDAVX2 || e->Forward == nullptr || e->Inverse == nullptr) {
    return nullptr;
  }
  return e;
}

// Pooled buffers of one leaf call, back to their pool on every way out.
template <class T>
class lentBuffers {
 public:
  lentBuffers() {
    if (precision<T>::pool() == nullptr) notInitialised();
  }
  // Returns the buffers on every exit, including the early false return and any exception from the
  // codelet.
  ~lentBuffers() {
    for (auto& b : held_) precision<T>::pool()->Put(std::move(b));
  }
  lentBuffers(const lentBuffers&) = delete;
  lentBuffers& operator=(const lentBuffers&) = delete;

  // Each call fills the next of two slots, so one object takes at most two buffers; runLeaf needs
  // one or two. Their contents are not cleared.
  std::span<T> get(std::int64_t n) {
    std::unique_ptr<ScratchBuffer<T>>& slot = held_[count_++];
    slot = precision<T>::scratch(n);
    return slot->View();
  }

 private:
  std::unique_ptr<ScratchBuffer<T>> held_[2];
  int count_ = 0;
};

// Runs the leaf codelet on the level; false when it refused.
template <class T>
bool runLeaf(std::span<T> dst, std::span<const T> src, std::span<T> work, std::int64_t n, std::int64_t stride,
             std::int64_t step, std::span<const T> twiddle, bool inverse, const registry::CodeletEntry<T>& leaf) {
  const auto count = static_cast<std::size_t>(n);
  // Checks the last index written in dst and the last strided index read from src, (n-1)*stride.
  checkIndex(n - 1, dst.size());
  checkIndex(checkedProduct(n - 1, stride), src.size());
  std::span<const T> input;
  // A unit stride reads src in place. Otherwise the inputs are gathered into work; for example, n
  // = 4 with stride = 3 copies src[0], src[3], src[6] and src[9].
  if (stride == 1) {
    input = src.first(count);
  } else {
    checkIndex(n - 1, work.size());
    for (std::int64_t i = 0; i < n; ++i) work[i] = src[i * stride];
    input = work.first(count);
  }

  lentBuffers<T> lent;
  std::span<const T> table = precision<T>::prepared(leaf, n, inverse);
  // An empty prepared table means the entry has none for this n and direction. If the caller's
  // table holds exactly n*step entries (for example n = 16, step = 3 and 48 entries), its
  // stride-step values are W_n, so the cached W_n serves instead. Any other length gets
  // twiddle[i*step] copied into a pooled buffer.
  if (table.empty()) {
    if (leafTwiddleUsable(n, step, std::ssize(twiddle))) {
      table = precision<T>::plainTable(n);
    } else {
      checkIndex(checkedProduct(n - 1, step), twiddle.size());
      const std::span<T> gathered = lent.get(n);
      for (std::int64_t i = 0; i < n; ++i) gathered[i] = twiddle[i * step];
      table = gathered;
    }
  }
  const std::span<T> scratch = lent.get(n);
  const std::span<T> out = dst.first(count);
  // On refusal, the portable recursion redoes the level from src; dst and work may already hold
  // partial writes.
  if (!(inverse ? leaf.Inverse : leaf.Forward)(out, input, table, scratch)) return false;
  // The engine's inverse is unscaled.
  if (inverse) precision<T>::undoScale(out, n);
  return true;
}

// Passes all arguments unchanged to the precision's portable recursion when the leaf is null,
// radices hold more than one entry, n is not positive, the sizes differ or runLeaf returns false.
template <class T>
void recursionStep(std::span<T> dst, std::span<const T> src, std::span<T> work, std::int64_t n, std::int64_t stride,
                   std::int64_t step, std::span<const std::int64_t> radices, std::span<const T> twiddle,
                   bool inverse, const registry::CodeletEntry<T>* leaf) {
  // Only a leaf of exactly the level's size computes the level: a smaller
  // fixed-size codelet would transform a prefix and still report success.
  if (leaf != nullptr && radices.size() == 1 && n > 0 && leaf->Size == n &&
      runLeaf(dst, src, work, n, stride, step, twiddle, inverse, *leaf)) {
    return;
  }
  precision<T>::portable(dst, src, work, n, stride, step, radices, twiddle, inverse, leaf);
}

// n < 1 returns an empty span without touching the cache. On a miss, W_n is computed and
// LoadOrStore keeps the first vector stored, so racing first calls share one table.
template <class T>
std::span<const T> leafTwiddle(base::ConcurrentMap<std::int64_t, std::vector<T>>* cache, std::int64_t n) {
  if (cache == nullptr) notInitialised();
  if (n < 1) return {};
  if (const std::vector<T>* stored = cache->Load(n)) return *stored;
  return cache->LoadOrStore(n, math::ComputeTwiddleFactors<T>(n)).value;
}

// True exactly when a usable leaf entry exists for n.
bool schedulable64(std::int64_t n) { return mixedRadixCodelet64(n) != nullptr; }
bool schedulable128(std::int64_t n) { return mixedRadixCodelet128(n) != nullptr; }

}  // namespace

const registry::CodeletEntry<complex64>* mixedRadixCodelet64(std::int64_t n) { return leafCodelet<complex64>(n); }
const registry::CodeletEntry<complex128>* mixedRadixCodelet128(std::int64_t n) {
  return leafCodelet<complex128>(n);
}

void mixedRadixRecursivePingPongComplex64AVX2(std::span<complex64> dst, std::span<const complex64> src,
                                              std::span<complex64> work, std::int64_t n, std::int64_t stride,
                                              std::int64_t step, std::span<const std::int64_t> radices,
                                              std::span<const complex64> twiddle, bool inverse,
                                              const registry::CodeletEntry<complex64>* leaf) {
  recursionStep(dst, src, work, n, stride, step, radices, twiddle, inverse, leaf);
}

void mixedRadixRecursivePingPongComplex128AVX2(std::span<complex128> dst, std::span<const complex128> src,
                                               std::span<complex128> work, std::int64_t n, std::int64_t stride,
                                               std::int64_t step, std::span<const std::int64_t> radices,
                                               std::span<const complex128> twiddle, bool inverse,
                                               const registry::CodeletEntry<complex128>* leaf) {
  recursionStep(dst, src, work, n, stride, step, radices, twiddle, inverse, leaf);
}

std::span<const complex64> leafTwiddle64(std::int64_t n) { return leafTwiddle(leafTwiddleCache64, n); }
std::span<const complex128> leafTwiddle128(std::int64_t n) { return leafTwiddle(leafTwiddleCache128, n); }

// Runs after the engine's initialiser, so these six hook assignments are the ones left in place.
void initMixedRadixSIMD() {
  recursiveStep64 = mixedRadixRecursivePingPongComplex64AVX2;
  recursiveStep128 = mixedRadixRecursivePingPongComplex128AVX2;
  codeletSchedulable64 = schedulable64;
  codeletSchedulable128 = schedulable128;
  leafCodelet64 = mixedRadixCodelet64;
  leafCodelet128 = mixedRadixCodelet128;
}

}  // namespace fft::fft
