// The recursive mixed-radix engine: the DFT of N points that the caller has
// factored into radices, one decimation-in-time level per radix, the levels
// alternating between two buffers so that no level copies its result.
//
// What the top-level caller supplies (nothing checks it beyond the range
// checks of the accesses):
//   - dst and work hold at least N values, src the N inputs; the three views
//     do not overlap; work is clobbered; the result lands in dst in natural
//     order.
//   - stride = 1, step = 1, twiddle = ComputeTwiddleFactors(N).
//   - the product of radices is N; each entry is 2, 3, 4, 5, 7, 8 or 11, the
//     last one may instead be the size of leaf, the codelet that leafCodelet
//     gives for it, when the recursion step in force runs leaf codelets.
//   - the inverse is unscaled: the caller applies 1/N if it wants it.
//
// Twiddle convention: W_N^m = exp(−2πi·m/N); both directions read the same
// table and the inverse conjugates each factor as it reads it. Every routine
// exists once per element type with the same algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/concurrent_map.h"
#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/registry/registry.h"

namespace fft::fft {

using fftypes::complex128;
using fftypes::complex64;

// The fewest twiddle multiplications (n − n/r) for which a stage table is
// built, and the smallest span the AVX2 stage takes.
inline constexpr std::int64_t mixedRadixStageMinMuls = 64;
inline constexpr std::int64_t mixedRadixStageAsmMinSpan = 4;
// For the planner, which is not part of this library.
inline constexpr std::int64_t mixedRadixMaxStages = 64;
inline constexpr std::int64_t mixedRadixCodeletMinSize = 5;

enum PlannerMode : std::int64_t {
  PlannerEstimate = 0,
  PlannerMeasure = 1,
  PlannerPatient = 2,
  PlannerExhaustive = 3,
};

// One level of the recursion: the transform of n points, read from src at
// the given stride, lands in dst; work is the level's second buffer.
template <class T>
using RecursiveStepFunc = void (*)(std::span<T> dst, std::span<const T> src, std::span<T> work,
                                   std::int64_t n, std::int64_t stride, std::int64_t step,
                                   std::span<const std::int64_t> radices, std::span<const T> twiddle,
                                   bool inverse, const registry::CodeletEntry<T>* leaf);
using CodeletSchedulableFunc = bool (*)(std::int64_t n);
template <class T>
using LeafCodeletFunc = const registry::CodeletEntry<T>* (*)(std::int64_t n);

// Replaceable routines, written only by the package's initialisers (the
// engine's, then the SIMD layer's) and read without synchronisation after.
// The engine itself reads only recursiveStep; the other two serve a planner.
extern RecursiveStepFunc<complex64> recursiveStep64;
extern RecursiveStepFunc<complex128> recursiveStep128;
extern CodeletSchedulableFunc codeletSchedulable64;
extern CodeletSchedulableFunc codeletSchedulable128;
extern LeafCodeletFunc<complex64> leafCodelet64;
extern LeafCodeletFunc<complex128> leafCodelet128;

// The portable recursion, the engine's value of recursiveStep.
void mixedRadixRecursivePingPongComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                          std::span<complex64> work, std::int64_t n, std::int64_t stride,
                                          std::int64_t step, std::span<const std::int64_t> radices,
                                          std::span<const complex64> twiddle, bool inverse,
                                          const registry::CodeletEntry<complex64>* leaf);
void mixedRadixRecursivePingPongComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                           std::span<complex128> work, std::int64_t n, std::int64_t stride,
                                           std::int64_t step, std::span<const std::int64_t> radices,
                                           std::span<const complex128> twiddle, bool inverse,
                                           const registry::CodeletEntry<complex128>* leaf);

// The combine of radix 7, 8 or 11 straight from the caller's table: column k
// multiplies input[k + j·span] by twiddle[step·k·j] (conjugated for the
// inverse). Reads each column before writing it, so dst may be input.
void mixedRadixWideScalarStageComplex64(std::span<complex64> dst, std::span<const complex64> input,
                                        std::span<const complex64> twiddle, std::int64_t span,
                                        std::int64_t step, std::int64_t radix, bool inverse);
void mixedRadixWideScalarStageComplex128(std::span<complex128> dst, std::span<const complex128> input,
                                         std::span<const complex128> twiddle, std::int64_t span,
                                         std::int64_t step, std::int64_t radix, bool inverse);

// The combine through a stage table: offered to the AVX2 stage first, else
// rows 1 … r − 1 of input are multiplied in place by the table (input is
// clobbered) and each column goes through the butterfly.
void mixedRadixStageComplex64(std::span<complex64> dst, std::span<complex64> input,
                              std::span<const complex64> table, std::int64_t n, std::int64_t span,
                              std::int64_t radix, bool inverse);
void mixedRadixStageComplex128(std::span<complex128> dst, std::span<complex128> input,
                               std::span<const complex128> table, std::int64_t n, std::int64_t span,
                               std::int64_t radix, bool inverse);

// Whether a level of size n and this radix gets a stage table: at least
// mixedRadixStageMinMuls multiplications and a radix the table-driven stage
// runs (radix 7 only where the AVX2 radix-7 stage will: span ≥ 4, AVX2 and
// FMA).
bool mixedRadixStageVectorizable(std::int64_t n, std::int64_t radix);

// n > 0, step > 0 and n·step = tableLen: the caller's table is W_n strided.
bool leafTwiddleUsable(std::int64_t n, std::int64_t step, std::int64_t tableLen);

// The stage table of (n, radix, direction): r rows of span = n/r values, row
// j entry k = W_n^(jk), conjugated for the inverse, row 0 all (1, 0). Built
// on first demand from ComputeTwiddleFactors(n), then shared from the cache.
// Empty unless leafTwiddleUsable(n, step, tableLen) and
// mixedRadixStageVectorizable(n, radix).
std::span<const complex64> stageTwiddle64(std::int64_t n, std::int64_t radix, std::int64_t step,
                                          std::int64_t tableLen, bool inverse);
std::span<const complex128> stageTwiddle128(std::int64_t n, std::int64_t radix, std::int64_t step,
                                            std::int64_t tableLen, bool inverse);

struct stageTwiddleKey {
  std::int64_t n;
  std::int64_t radix;
  bool inverse;
  friend bool operator==(const stageTwiddleKey&, const stageTwiddleKey&) = default;
};

struct stageTwiddleKeyHash {
  std::size_t operator()(const stageTwiddleKey& k) const {
    const std::uint64_t mixed = static_cast<std::uint64_t>(k.n) * 131u + static_cast<std::uint64_t>(k.radix) * 2u;
    return static_cast<std::size_t>(mixed + (k.inverse ? 1u : 0u));
  }
};

template <class T>
using StageTwiddleCache = base::ConcurrentMap<stageTwiddleKey, std::vector<T>, stageTwiddleKeyHash>;

// Grow-only, created empty by Init; a stored table is never changed.
extern StageTwiddleCache<complex64>* stageTwiddleCache64;
extern StageTwiddleCache<complex128>* stageTwiddleCache128;

// Created empty by Init for a planner; nothing here reads or writes it.
extern base::ConcurrentMap<std::int64_t, std::vector<std::int64_t>>* bitrevCache;

// The engine's initialiser: sets the replaceable routines to the portable
// recursion and to "no leaf codelet". Called by Init only.
void initMixedRadix();

}  // namespace fft::fft
