// The x86-64 layer of the mixed-radix engine: a recursion step that hands the
// last radix of the list to a registered AVX2 or AVX-512 leaf codelet, the
// leaf choice that a planner asks, and the twiddle tables and scratch buffers
// of the leaf calls. Its initialiser runs after the engine's and replaces the
// engine's replaceable routines on every x86-64 processor; the processor's
// features decide only inside them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/concurrent_map.h"
#include "fft/internal/fft/mixed_radix.h"

namespace fft::fft {

// The leaf codelet for n points: the registry's answer for n on this
// processor (DetectFeatures at every call) when it is an AVX2 or AVX-512
// entry with both codelets set; else null. With ForceGeneric set, null.
const registry::CodeletEntry<complex64>* mixedRadixCodelet64(std::int64_t n);
const registry::CodeletEntry<complex128>* mixedRadixCodelet128(std::int64_t n);

// The recursion step of this layer. Below the last level, or without a leaf,
// it is the portable recursion. At the last level it runs the leaf codelet
// on the level's n points when the leaf's size is n (a leaf of another size
// would transform only part of them, or refuse): input gathered at the
// stride, the leaf's prepared table, else W_n when the caller's table is
// strided W_n, else a gathered copy of it; for the inverse it multiplies the
// result by n, undoing the codelet's 1/n. A leaf of another size, or one that
// refuses, leaves the level to the portable recursion.
void mixedRadixRecursivePingPongComplex64AVX2(std::span<complex64> dst, std::span<const complex64> src,
                                              std::span<complex64> work, std::int64_t n, std::int64_t stride,
                                              std::int64_t step, std::span<const std::int64_t> radices,
                                              std::span<const complex64> twiddle, bool inverse,
                                              const registry::CodeletEntry<complex64>* leaf);
void mixedRadixRecursivePingPongComplex128AVX2(std::span<complex128> dst, std::span<const complex128> src,
                                               std::span<complex128> work, std::int64_t n, std::int64_t stride,
                                               std::int64_t step, std::span<const std::int64_t> radices,
                                               std::span<const complex128> twiddle, bool inverse,
                                               const registry::CodeletEntry<complex128>* leaf);

// W_n of ComputeTwiddleFactors(n), built once per n and precision and shared
// by both directions; empty for n < 1.
std::span<const complex64> leafTwiddle64(std::int64_t n);
std::span<const complex128> leafTwiddle128(std::int64_t n);

// Grow-only, created empty by Init.
extern base::ConcurrentMap<std::int64_t, std::vector<complex64>>* leafTwiddleCache64;
extern base::ConcurrentMap<std::int64_t, std::vector<complex128>>* leafTwiddleCache128;

// The layer's initialiser: the recursion step above, the leaf choice and its
// schedulable test. Called by Init only, after initMixedRadix.
void initMixedRadixSIMD();

}  // namespace fft::fft
