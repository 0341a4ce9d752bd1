/*
 * Wraps AVX2 and SSE2 array kernels behind std::span interfaces: each wrapper checks the view
 * lengths, then hands raw pointers and the element count to the kernel. The complex multiply
 * requires src to be at least as long as dst. The mixed-radix stages of radix 3, 5, 7 and 11 go
 * through runStage, which skips a span shorter than one vector register and otherwise requires
 * radix·span values in every view. Scaling takes a single view and runs without a check.
 */
#include "fft/internal/asm/amd64/array_kernels.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fft::amd64 {
namespace {

// The range fault of the engine's portable loop, which would index
// src[len(src)].
template <class T>
void checkSource(std::span<T> dst, std::span<const T> src) {
  // A src longer than dst is accepted; a shorter one is reported with index and length both
  // src.size(), the first index the loop would read past the end.
  if (src.size() < dst.size()) fftypes::IndexFault(std::ssize(src), src.size());
}

// Kernel signature: output, input and table pointers, the span, and the direction flag.
template <class T>
using StageKernel = void (*)(T* dst, const T* in, const T* table, std::int64_t span, bool inverse);

// The stage kernel over its r·span values; the last one must lie inside
// every view whenever the kernel has a column to do.
template <class T>
void runStage(StageKernel<T> kernel, std::int64_t radix, std::span<T> dst, std::span<const T> in,
              std::span<const T> table, std::int64_t span, bool inverse) {
  // The number of elements in 32 bytes, one 256-bit register: 4 for an 8-byte element, 2 for a
  // 16-byte one.
  constexpr std::int64_t width = 32 / sizeof(T);
  // Rounds span down to a multiple of width; when that is zero or less the kernel has no full
  // column, so nothing runs and nothing is checked. With width 4, span 3 gives 0 and returns,
  // while span 6 gives 4 and goes on. A negative span also returns here, so the unsigned cast
  // below only ever sees a positive value.
  if ((span & ~(width - 1)) <= 0) return;
  for (const std::size_t length : {dst.size(), in.size(), table.size()}) {
    // span ≤ length / radix, so radix·span − 1 < length without overflow.
    if (static_cast<std::uint64_t>(span) > length / static_cast<std::uint64_t>(radix)) {
      // For example, radix 3 and length 12 allow span up to 4, whose last value sits at index 11;
      // span 5 is reported as a fault at the view's length.
      fftypes::IndexFault(static_cast<std::int64_t>(length), length);
    }
  }
  // Reached only when each of the three views holds at least radix·span values.
  kernel(dst.data(), in.data(), table.data(), span, inverse);
}

}  // namespace

void ComplexMulArrayInPlaceComplex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> src) {
  checkSource(dst, src);
  // dst's size is the count, so the kernel reads exactly as many src values as dst holds.
  complexMulArrayInPlaceComplex64AVX2(dst.data(), std::ssize(dst), src.data());
}

void ComplexMulArrayInPlaceComplex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> src) {
  checkSource(dst, src);
  complexMulArrayInPlaceComplex128AVX2(dst.data(), std::ssize(dst), src.data());
}

void ScaleComplex64AVX2Asm(std::span<complex64> dst, float scale) {
  // Only dst is touched, so there is no second length to compare.
  scaleComplex64AVX2(dst.data(), std::ssize(dst), scale);
}

void ScaleComplex128AVX2Asm(std::span<complex128> dst, double scale) {
  scaleComplex128AVX2(dst.data(), std::ssize(dst), scale);
}

void ScaleComplex64SSE2Asm(std::span<complex64> dst, float scale) {
  scaleComplex64SSE2(dst.data(), std::ssize(dst), scale);
}

void ScaleComplex128SSE2Asm(std::span<complex128> dst, double scale) {
  scaleComplex128SSE2(dst.data(), std::ssize(dst), scale);
}

void MixedRadixStage3Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse) {
  runStage<complex64>(mixedRadixStage3Complex64AVX2, 3, dst, in, table, span, inverse);
}

void MixedRadixStage3Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse) {
  runStage<complex128>(mixedRadixStage3Complex128AVX2, 3, dst, in, table, span, inverse);
}

void MixedRadixStage5Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse) {
  runStage<complex64>(mixedRadixStage5Complex64AVX2, 5, dst, in, table, span, inverse);
}

void MixedRadixStage5Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse) {
  runStage<complex128>(mixedRadixStage5Complex128AVX2, 5, dst, in, table, span, inverse);
}

void MixedRadixStage7Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                      std::span<const complex64> table, std::int64_t span, bool inverse) {
  runStage<complex64>(mixedRadixStage7Complex64AVX2, 7, dst, in, table, span, inverse);
}

void MixedRadixStage7Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                       std::span<const complex128> table, std::int64_t span, bool inverse) {
  runStage<complex128>(mixedRadixStage7Complex128AVX2, 7, dst, in, table, span, inverse);
}

void MixedRadixStage11Complex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> in,
                                       std::span<const complex64> table, std::int64_t span, bool inverse) {
  runStage<complex64>(mixedRadixStage11Complex64AVX2, 11, dst, in, table, span, inverse);
}

void MixedRadixStage11Complex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> in,
                                        std::span<const complex128> table, std::int64_t span, bool inverse) {
  runStage<complex128>(mixedRadixStage11Complex128AVX2, 11, dst, in, table, span, inverse);
}

}  // namespace fft::amd64
