// Shared test harness for FFT codelets. Every codelet test uses it instead of
// writing its own checks: a reference transform in long double, error measures
// scaled to the transform size, a contract run over a table of codelets, bit
// identity between two codelets and a visible skip for missing instruction
// sets.
//
// A codelet is one line of a table; the table registers its tests at start-up:
//
//   #include "fft/internal/kernels/codelettest/harness.h"
//
//   namespace ct = fft::kernels::codelettest;
//   using fft::fftypes::complex64;
//
//   const bool registered = ct::RegisterCodeletTests<complex64>("Radix2Complex64", {
//       {.name = "DIT8", .forward = forwardDIT8Radix2Complex64,
//        .inverse = inverseDIT8Radix2Complex64, .n = 8,
//        .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
//        .longerAliasedDst = ct::LongerAliasedDst::InPlace, .toleratesOverlap = true,
//        .unreadTwiddle = ct::TwiddlesReadOnly(1, 4), .exact = ct::kExactAll},
//   });
//
// That gives the tests Radix2Complex64.DIT8_Contract, DIT8_Accuracy and
// DIT8_Exact (the last only with exact flags). Pairs that must agree bit for
// bit go through RegisterSameBitsTests the same way; hand-written tests call
// the Check functions directly. SIMD cases set .level and skip with a reason
// where the processor lacks the instruction set; other SIMD tests use
// FFT_SKIP_UNLESS_SUPPORTED(level).
//
// Every buffer is allocated at its exact length (so the address sanitizer sees
// any access past it); views longer than the transform carry NaN past n, so a
// codelet that reads there changes its result, and dst and scratch start as a
// NaN sentinel whose bits must survive wherever nothing may be written.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/math/complex.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels::codelettest {

using fftypes::complex128;
using fftypes::complex64;

using math::RealOf;

// The element types, for typed test suites.
using ElementTypes = ::testing::Types<complex64, complex128>;

// "complex64" or "complex128".
template <class T>
constexpr std::string_view ElementName() {
  return std::is_same_v<T, complex64> ? "complex64" : "complex128";
}

// ---- Reference transform and error measures ----

struct LongComplex {
  long double re = 0;
  long double im = 0;
};

template <class T>
std::vector<LongComplex> Widen(std::span<const T> x);

// The DFT of x in long double: forward sum x[j]·exp(−2πi·jk/n), inverse
// sum x[j]·exp(+2πi·jk/n)·1/n. A mixed-radix factorisation over exact
// root-of-unity indices, so its error (about 1e−19·log n) is far below double
// precision and large sizes stay fast; prime factors fall back to the sum.
std::vector<LongComplex> ReferenceDFT(std::span<const LongComplex> x, bool inverse);
template <class T>
std::vector<LongComplex> ReferenceDFT(std::span<const T> x, bool inverse) {
  return ReferenceDFT(Widen(x), inverse);
}

// The same without the inverse's 1/n: the unscaled transform of butterflies
// and of the mixed-radix engine.
std::vector<LongComplex> UnscaledReferenceDFT(std::span<const LongComplex> x, bool inverse);
template <class T>
std::vector<LongComplex> UnscaledReferenceDFT(std::span<const T> x, bool inverse) {
  return UnscaledReferenceDFT(Widen(x), inverse);
}

// The plain O(n²) sum, the definition the reference is checked against.
std::vector<LongComplex> DirectDFT(std::span<const LongComplex> x, bool inverse);

// sqrt(Σ|got − want|² / Σ|want|²); 0 when both are all zero, infinite when
// only want is. Also infinite when any value of got is not finite.
template <class T>
long double RelativeRMSError(std::span<const T> got, std::span<const LongComplex> want);

// The unit round-off of T's precision: 2^−24 for complex64, 2^−53 for
// complex128.
template <class T>
constexpr long double UnitRoundoff() {
  return std::numeric_limits<RealOf<T>>::epsilon() / 2;
}

// 2·u·log2 n: the bound of the forward, inverse and round-trip error.
template <class T>
long double ErrorBound(std::int64_t n);

// ---- Inputs ----

enum class Signal {
  Random,       // both parts uniform in [−1, 1), from the seed
  Impulse,      // 1 at index 0
  ImpulseAt1,   // 1 at index 1
  Constant,     // 1 everywhere
  Alternating,  // +1, −1, +1, …
  Tone,         // exp(2πi·3j/n): a pure tone in bin 3 (mod n)
};

template <class T>
std::vector<T> MakeSignal(Signal signal, std::int64_t n, std::uint64_t seed = 1);

template <class T>
struct NamedInput {
  std::string name;
  std::vector<T> values;
};

// Three random inputs and each structured signal, of length n.
template <class T>
std::vector<NamedInput<T>> StandardInputs(std::int64_t n);

// ---- Bit comparisons ----

// Whether two views hold the same bit patterns (NaNs compare by payload).
template <class T>
bool SameBits(std::span<const T> a, std::span<const T> b);

// EXPECTs SameBits, naming the first differing index and the count.
template <class T>
void ExpectSameBits(std::span<const T> got, std::span<const T> want, std::string_view what);

// The same, except that a zero matches a zero of either sign.
template <class T>
void ExpectSameBitsUpToZeroSigns(std::span<const T> got, std::span<const T> want, std::string_view what);

// ---- The codelet table ----

// Makes the twiddle table a codelet receives for size n and a direction.
template <class T>
using TwiddleMaker = std::function<std::vector<T>(std::int64_t n, bool inverse)>;

// ComputeTwiddleFactors(n), the one table of both directions (the default).
template <class T>
TwiddleMaker<T> PlainTwiddles();

// The table a registry entry prepares: TwiddleSize(n) entries filled by
// PrepareTwiddle for the direction.
template <class T>
TwiddleMaker<T> PreparedTwiddles(registry::TwiddleSizeFunc size, registry::PrepareTwiddleFunc<T> prepare);

// What scratch holds after an accepted call.
enum class ScratchAfter {
  Untouched,            // not written
  Clobbered,            // written, contents unspecified
  HoldsResult,          // exactly what dst received
  HoldsUnscaledResult,  // forward: what dst received; inverse: that before the 1/n scaling
};

// How a dst that starts at src's first element but is longer than src is
// handled.
enum class LongerAliasedDst {
  Untested,
  InPlace,     // like the same view: right result, scratch as in place
  OutOfPlace,  // worked straight in dst and still right (src read in full first)
  // Worked straight in dst over the input: the result is undefined, callers
  // never do this; only the return, the tail and scratch are checked.
  OutOfPlaceUndefined,
};

// Exact results the contract pins, with the plain forward table:
// impulse at 0 → 1 (+0i) everywhere, inverse 1/n; constant 1 → n at 0, +0
// elsewhere, inverse 1 at 0; impulse at 1 → dst[k] = twiddle[k],
// dst[k + n/2] = −twiddle[k] bit for bit (k ≥ 1), dst[0] = 1, dst[n/2] = −1.
enum Exact : unsigned {
  kExactImpulse = 1,
  kExactConstant = 2,
  kExactImpulseAt1 = 4,
  kExactAll = 7,
};

// scratchSize value meaning "n, the transform size".
inline constexpr std::int64_t kTransformSize = -1;

// Twiddle entries outside [lo, hi) are never read: the contract sets them to
// NaN and expects the same bits.
std::function<bool(std::int64_t)> TwiddlesReadOnly(std::int64_t lo, std::int64_t hi);

template <class T>
struct CodeletCase {
  std::string name{};  // letters, digits and '_': part of the test name
  fftypes::CodeletFunc<T> forward = nullptr;
  fftypes::CodeletFunc<T> inverse = nullptr;  // null only with forwardOnly
  // A forward transform without an inverse: every check runs the forward
  // direction only (no inverse, no round trip).
  bool forwardOnly = false;
  std::int64_t n = 0;
  TwiddleMaker<T> twiddles{};               // empty: PlainTwiddles
  std::int64_t scratchSize = kTransformSize;  // 0: needs none, so no short-scratch refusal
  ScratchAfter scratchOutOfPlace = ScratchAfter::Untouched;
  ScratchAfter scratchInPlace = ScratchAfter::Clobbered;
  LongerAliasedDst longerAliasedDst = LongerAliasedDst::Untested;
  // dst overlapping src from another first element gives the right result.
  bool toleratesOverlap = false;
  // A src longer than n is refused (the SIMD codelets).
  bool exactSource = false;
  // The size comes from src: src lengths other than n are other transforms
  // and are not part of the contract run.
  bool sizeFromSource = false;
  std::function<bool(std::int64_t)> unreadTwiddle{};  // empty: none poisoned
  unsigned exact = 0;                               // Exact flags
  fftypes::SIMDLevel level = fftypes::SIMDNone;     // skipped where unsupported
  // Accuracy over the random inputs only: for the largest sizes, where the
  // long-double reference is slow and the exact flags cover the structured
  // signals.
  bool randomInputsOnly = false;
};

// The case of a registry entry: its size, pair, level and twiddle functions.
template <class T>
CodeletCase<T> CaseFromEntry(const registry::CodeletEntry<T>& entry);

// make(n) for every power of two n from lo to hi: the cases of a codelet that
// takes its size from src.
template <class T>
std::vector<CodeletCase<T>> PowerOfTwoCases(std::int64_t lo, std::int64_t hi,
                                            const std::function<CodeletCase<T>(std::int64_t)>& make);

// Runs one call out of place on fresh exact-length buffers (twiddles from the
// case) and returns dst; a refusal is a test failure.
template <class T>
std::vector<T> Transform(const CodeletCase<T>& c, bool inverse, std::span<const T> src);

// The contract, both directions: refusal of every too-short (and empty) view
// with nothing written, longer views, in place (exact and longer vectors), the
// aliasing and overlap rules, scratch, untouched tails, unread twiddles.
template <class T>
void CheckContract(const CodeletCase<T>& c);

// Forward, inverse and round-trip error within ErrorBound for StandardInputs
// (their random ones only, with c.randomInputsOnly).
template <class T>
void CheckAccuracy(const CodeletCase<T>& c);

// Both directions refuse a call whose views all hold n values (say, a
// front-end whose package table Init has not built yet) and write nothing.
template <class T>
void CheckRefusedUntouched(fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse, std::int64_t n);

// The exact results of c.exact.
template <class T>
void CheckExact(const CodeletCase<T>& c);

// For a codelet that takes its size from src: a src of n elements, a size it
// does not handle, is refused with nothing written, although dst and scratch
// hold n elements and twiddle twiddleSize entries.
template <class T>
void CheckRefusesSourceSize(fftypes::CodeletFunc<T> fn, std::int64_t n, std::int64_t twiddleSize);

// Registers <suite>.<name>_Contract, _Accuracy and (with exact flags) _Exact
// for each case. Call before the tests run, e.g. from a namespace-scope
// initialiser of the test file; returns true.
template <class T>
bool RegisterCodeletTests(std::string_view suite, std::vector<CodeletCase<T>> cases,
                          std::source_location where = std::source_location::current());

// ---- Bit identity ----

enum class SharedTwiddles {
  Own,        // each codelet gets its own case's table
  Arbitrary,  // both get one table of random, non-unit values
};

template <class T>
struct SameBitsCase {
  std::string name{};
  CodeletCase<T> a{};
  CodeletCase<T> b{};
  SharedTwiddles twiddles = SharedTwiddles::Own;
  // Only the random inputs: the structured ones hold zeros whose sign may
  // legitimately differ between two forms.
  bool randomInputsOnly = false;
  // Every input, zeros matching zeros of either sign: for forms that differ
  // only where one multiplies by 1 − 0i or by an exact ∓i what the other adds
  // or rotates without a product, which can change no more than such signs.
  bool zeroSignsMayDiffer = false;
};

// Both directions agree bit for bit over the inputs of the case.
template <class T>
void CheckSameBits(const SameBitsCase<T>& c);

// Registers <suite>.<name> for each pair; returns true.
template <class T>
bool RegisterSameBitsTests(std::string_view suite, std::vector<SameBitsCase<T>> cases,
                           std::source_location where = std::source_location::current());

// ---- Instruction sets ----

// Empty when this processor can run code of the level, else the reason to
// skip. Reads cpu::DetectFeatures, so a forced feature record counts.
std::string MissingSIMD(fftypes::SIMDLevel level);

// A test program started with FFT_CODELETTEST_HIDE_SIMD set to a level's name
// ("sse3", "avx2", …) hides that level through cpu::SetForcedFeatures before
// its first test, so each test of the level takes its skip path even on a
// processor that has it; CTest runs SIMD tests that way once. "fma" hides FMA
// alone, which takes the avx2 level away too. Any other value fails the run.
inline constexpr const char* kHideSIMDVariable = "FFT_CODELETTEST_HIDE_SIMD";

}  // namespace fft::kernels::codelettest

// Skips the calling test, with the reason, when the processor cannot run code
// of the SIMD level.
#define FFT_SKIP_UNLESS_SUPPORTED(level)                                                       \
  do {                                                                                         \
    if (const std::string fftSkipReason = ::fft::kernels::codelettest::MissingSIMD(level);     \
        !fftSkipReason.empty()) {                                                              \
      GTEST_SKIP() << fftSkipReason;                                                           \
    }                                                                                          \
  } while (0)
