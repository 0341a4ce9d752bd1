/*
 * Runs the recursive mixed-radix DFT. recursivePingPong splits a level of n points by its first
 * radix and hands each of the radix strided sub-inputs to the replaceable recursiveStep. It then
 * combines the children with one of three stages: the table stage (AVX2 first, else table multiply
 * and butterfly), the wide scalar stage for radix 7, 8 and 11, or the inline combine for radix 2
 * to 5. The stage is chosen by whether stageTwiddle yields a table. The routine pointers are null
 * until initMixedRadix sets them, so any transform run before it panics.
 */
#include "fft/internal/fft/mixed_radix.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "fft/internal/fft/array_kernels.h"
#include "fft/internal/fft/bounds.h"
#include "fft/internal/fft/columns.h"
#include "fft/internal/math/complex.h"

namespace fft::fft {

// Null until initMixedRadix; the SIMD layer's initialiser may overwrite them afterwards.
RecursiveStepFunc<complex64> recursiveStep64 = nullptr;
RecursiveStepFunc<complex128> recursiveStep128 = nullptr;
CodeletSchedulableFunc codeletSchedulable64 = nullptr;
CodeletSchedulableFunc codeletSchedulable128 = nullptr;
LeafCodeletFunc<complex64> leafCodelet64 = nullptr;
LeafCodeletFunc<complex128> leafCodelet128 = nullptr;

namespace {

// Picks the step pointer for the element type and panics while it is still null, so a recursion
// never calls through an unset pointer.
template <class T>
RecursiveStepFunc<T> recursiveStep() {
  RecursiveStepFunc<T> step;
  if constexpr (std::is_same_v<T, complex64>) {
    step = recursiveStep64;
  } else {
    step = recursiveStep128;
  }
  if (step == nullptr) fftypes::Panic("mixed-radix engine used before its package initialisation");
  return step;
}

// An empty result means this level has no stage table, and recursivePingPong then falls back to a
// stage that reads the caller's table directly.
template <class T>
std::span<const T> stageTwiddle(std::int64_t n, std::int64_t radix, std::int64_t step, std::int64_t tableLen,
                                bool inverse) {
  if constexpr (std::is_same_v<T, complex64>) {
    return stageTwiddle64(n, radix, step, tableLen, inverse);
  } else {
    return stageTwiddle128(n, radix, step, tableLen, inverse);
  }
}

[[noreturn]] void unsupportedRadix(std::int64_t radix) {
  fftypes::Panic("mixed-radix driver cannot execute radix " + std::to_string(radix) +
                 " (scheduler/driver contract violation)");
}

// Column k of the inline and wide scalar stages: a0 = input[k] and
// a_j = input[k + j·span]·twiddle[j·k·step], the factor conjugated for the
// inverse. Both stages read the caller's table at the same positions.
template <std::size_t R, bool Inverse, class T>
void twiddledColumns(std::span<T> dst, std::span<const T> input, std::span<const T> twiddle,
                     std::int64_t span, std::int64_t step) {
  // With no columns it returns before the range checks, so views that are empty or too short never
  // fault here.
  if (span <= 0) return;
  // Highest dst/input position the columns touch: j = R − 1 at k = span − 1, e.g. R = 3, span = 4
  // gives 3·4 − 1 = 11.
  const std::int64_t last = checkedProduct(static_cast<std::int64_t>(R), span) - 1;
  checkRange(0, last, dst.size());
  checkRange(0, last, input.size());
  // Largest twiddle index read, at j = R − 1 and k = span − 1: for R = 3, span = 4, step = 2 it is
  // 2·3·2 = 12, so twiddle needs at least 13 values.
  checkIndex(checkedProduct(checkedProduct(static_cast<std::int64_t>(R) - 1, span - 1), step), twiddle.size());
  butterflyColumns<R, Inverse>(dst.data(), span, 0, [&](std::int64_t k, std::int64_t j) {
    if (j == 0) return input[k];
    // W^(j·k·step): the table holds W_N, and step thins it to this level's W_n.
    const T w = twiddle[j * (k * step)];
    return math::Mul(input[k + j * span], Inverse ? math::Conj(w) : w);
  });
}

template <class T>
void inlineCombine(std::span<T> dst, std::span<const T> input, std::span<const T> twiddle, std::int64_t span,
                   std::int64_t step, std::int64_t radix, bool inverse) {
  // Radix 2 to 5 only; withRadix knows all four, so its result needs no check.
  if (radix < 2 || radix > 5) unsupportedRadix(radix);
  withRadix(radix, inverse, [&](auto r, auto inv) {
    twiddledColumns<decltype(r)::value, decltype(inv)::value>(dst, input, twiddle, span, step);
  });
}

template <class T>
void wideScalarStage(std::span<T> dst, std::span<const T> input, std::span<const T> twiddle, std::int64_t span,
                     std::int64_t step, std::int64_t radix, bool inverse) {
  if (radix != 7 && radix != 8 && radix != 11) unsupportedRadix(radix);
  withRadix(radix, inverse, [&](auto r, auto inv) {
    twiddledColumns<decltype(r)::value, decltype(inv)::value>(dst, input, twiddle, span, step);
  });
}

template <class T>
void tableStage(std::span<T> dst, std::span<T> input, std::span<const T> table, std::int64_t n, std::int64_t span,
                std::int64_t radix, bool inverse) {
  if constexpr (std::is_same_v<T, complex64>) {
    // A true result means the AVX2 stage has written all of dst and nothing below runs.
    if (mixedRadixStageAsm64(dst, input, table, n, span, radix, inverse)) return;
  } else {
    if (mixedRadixStageAsm128(dst, input, table, n, span, radix, inverse)) return;
  }
  // Rows 1 … r − 1 times the table, in place: positions span … n − 1.
  const std::span<T> rows = tailFrom(input, span);
  const std::span<const T> factors = tailFrom(table, span);
  // Rows 1 … r − 1 are the n − span positions after row 0, whose factors are all (1, 0) and are
  // skipped. The two checks confirm the last of them, n − span − 1, lies in both views.
  if (n > span) {
    checkIndex(n - span - 1, rows.size());
    checkIndex(n - span - 1, factors.size());
    const auto count = static_cast<std::size_t>(n - span);
    if constexpr (std::is_same_v<T, complex64>) {
      ComplexMulArrayInPlaceComplex64(rows.first(count), factors.first(count));
    } else {
      ComplexMulArrayInPlaceComplex128(rows.first(count), factors.first(count));
    }
  }
  // The butterfly reads input with no twiddle, because the multiply above has already applied it.
  // Since every column is read before it is written, dst may be input.
  const bool known = withRadix(radix, inverse, [&](auto r, auto inv) {
    constexpr auto R = decltype(r)::value;
    if (span <= 0) return;
    const std::int64_t last = checkedProduct(static_cast<std::int64_t>(R), span) - 1;
    checkRange(0, last, dst.size());
    checkRange(0, last, input.size());
    butterflyColumns<R, decltype(inv)::value>(dst.data(), span, 0,
                                              [&](std::int64_t k, std::int64_t j) { return input[k + j * span]; });
  });
  // For an unknown radix, rows 1 … r − 1 of input have already been multiplied when this panic
  // fires.
  if (!known) fftypes::Panic("mixed-radix stage reached an unvectorizable radix");
}

template <class T>
void recursivePingPong(std::span<T> dst, std::span<const T> src, std::span<T> work, std::int64_t n,
                       std::int64_t stride, std::int64_t step, std::span<const std::int64_t> radices,
                       std::span<const T> twiddle, bool inverse, const registry::CodeletEntry<T>* leaf) {
  // A one-point transform is a copy of the single input.
  if (n == 1) {
    checkIndex(0, dst.size());
    checkIndex(0, src.size());
    dst[0] = src[0];
    return;
  }
  checkIndex(0, radices.size());
  const std::int64_t radix = radices[0];
  // Guards the division below; a zero radix would otherwise be undefined behaviour.
  if (radix == 0) throw std::domain_error("integer divide by zero");
  const std::int64_t span = n / radix;
  // The bounds checks run only for a positive radix; with a negative one the gather loop does not
  // run.
  if (radices.size() == 1) {
    // The last level gathers its inputs and combines them in place in dst.
    if (radix > 0) {
      checkIndex(checkedProduct(span, radix - 1), dst.size());
      checkIndex(checkedProduct(stride, radix - 1), src.size());
    }
    // Example: radix 4, span 1, stride 6 gathers src[0], src[6], src[12], src[18] into dst[0 … 3].
    for (std::int64_t j = 0; j < radix; ++j) dst[span * j] = src[j * stride];
  } else {
    // Child j leaves its sub-transform in this level's work at span·j and
    // uses this level's dst there as its own work space.
    const RecursiveStepFunc<T> next = recursiveStep<T>();
    const std::span<const std::int64_t> rest = radices.subspan(1);
    const std::int64_t childStride = checkedProduct(stride, radix);
    const std::int64_t childStep = checkedProduct(step, radix);
    for (std::int64_t j = 0; j < radix; ++j) {
      next(tailFrom(work, checkedProduct(span, j)), tailFrom(src, checkedProduct(j, stride)),
           tailFrom(dst, checkedProduct(span, j)), span, childStride, childStep, rest, twiddle, inverse, leaf);
    }
  }
  // The last level gathered into dst, so it combines there in place; a deeper level combines what
  // its children left in work into dst.
  const std::span<T> input = radices.size() == 1 ? dst : work;
  // The table's length is passed so stageTwiddle can check n·step against it, and the result is
  // empty when the table cannot serve this level.
  const std::span<const T> table =
      stageTwiddle<T>(n, radix, step, static_cast<std::int64_t>(twiddle.size()), inverse);
  if (!table.empty()) {
    tableStage<T>(dst, input, table, n, span, radix, inverse);
  } else if (radix == 7 || radix == 8 || radix == 11) {
    wideScalarStage<T>(dst, input, twiddle, span, step, radix, inverse);
  } else {
    inlineCombine<T>(dst, input, twiddle, span, step, radix, inverse);
  }
}

// No size counts as codelet-schedulable and no leaf codelet is found; these are the engine's
// values before the SIMD layer's initialiser runs.
bool noLeafCodelet(std::int64_t) { return false; }
const registry::CodeletEntry<complex64>* noLeafCodelet64(std::int64_t) { return nullptr; }
const registry::CodeletEntry<complex128>* noLeafCodelet128(std::int64_t) { return nullptr; }

}  // namespace

// Exported so it can serve as the value of recursiveStep64; recursion goes back through the
// pointer, not directly here.
void mixedRadixRecursivePingPongComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                          std::span<complex64> work, std::int64_t n, std::int64_t stride,
                                          std::int64_t step, std::span<const std::int64_t> radices,
                                          std::span<const complex64> twiddle, bool inverse,
                                          const registry::CodeletEntry<complex64>* leaf) {
  recursivePingPong(dst, src, work, n, stride, step, radices, twiddle, inverse, leaf);
}

void mixedRadixRecursivePingPongComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                           std::span<complex128> work, std::int64_t n, std::int64_t stride,
                                           std::int64_t step, std::span<const std::int64_t> radices,
                                           std::span<const complex128> twiddle, bool inverse,
                                           const registry::CodeletEntry<complex128>* leaf) {
  recursivePingPong(dst, src, work, n, stride, step, radices, twiddle, inverse, leaf);
}

void mixedRadixWideScalarStageComplex64(std::span<complex64> dst, std::span<const complex64> input,
                                        std::span<const complex64> twiddle, std::int64_t span, std::int64_t step,
                                        std::int64_t radix, bool inverse) {
  wideScalarStage(dst, input, twiddle, span, step, radix, inverse);
}

void mixedRadixWideScalarStageComplex128(std::span<complex128> dst, std::span<const complex128> input,
                                         std::span<const complex128> twiddle, std::int64_t span, std::int64_t step,
                                         std::int64_t radix, bool inverse) {
  wideScalarStage(dst, input, twiddle, span, step, radix, inverse);
}

void mixedRadixStageComplex64(std::span<complex64> dst, std::span<complex64> input,
                              std::span<const complex64> table, std::int64_t n, std::int64_t span,
                              std::int64_t radix, bool inverse) {
  tableStage(dst, input, table, n, span, radix, inverse);
}

void mixedRadixStageComplex128(std::span<complex128> dst, std::span<complex128> input,
                               std::span<const complex128> table, std::int64_t n, std::int64_t span,
                               std::int64_t radix, bool inverse) {
  tableStage(dst, input, table, n, span, radix, inverse);
}

// Must run before any transform. Init then runs the SIMD layer's initialiser, which may replace
// these values.
void initMixedRadix() {
  recursiveStep64 = mixedRadixRecursivePingPongComplex64;
  recursiveStep128 = mixedRadixRecursivePingPongComplex128;
  codeletSchedulable64 = noLeafCodelet;
  codeletSchedulable128 = noLeafCodelet;
  leafCodelet64 = noLeafCodelet64;
  leafCodelet128 = noLeafCodelet128;
}

}  // namespace fft::fft
