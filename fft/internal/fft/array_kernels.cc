#include "fft/internal/fft/array_kernels.h"

#include <cstddef>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/bounds.h"
#include "fft/internal/fft/columns.h"
#include "fft/internal/math/complex.h"

namespace fft::fft {
namespace {

template <class T>
void complexMulLoop(std::span<T> dst, std::span<const T> src) {
  if (src.size() < dst.size()) fftypes::IndexFault(std::ssize(src), src.size());
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = math::Mul(dst[i], src[i]);
}

template <class T>
void stageTail(std::span<T> dst, std::span<const T> input, std::span<const T> table, std::int64_t span,
               std::int64_t radix, bool inverse, std::int64_t from) {
  if (radix != 3 && radix != 5 && radix != 7 && radix != 11) return;
  if (from >= span) return;
  const std::int64_t last = checkedProduct(radix, span) - 1;
  checkRange(from, last, dst.size());
  checkRange(from, last, input.size());
  checkRange(from, last, table.size());
  withRadix(radix, inverse, [&](auto r, auto inv) {
    butterflyColumns<decltype(r)::value, decltype(inv)::value>(
        dst.data(), span, from, [&](std::int64_t k, std::int64_t j) {
          const std::int64_t at = k + j * span;
          return j == 0 ? input[k] : math::Mul(input[at], table[at]);
        });
  });
}

// The AVX2 stage, complex multiplication and scaling routines are not part of
// the portable engine: until they are, each dispatch declines (the empty
// scaling excepted, which has nothing to do) and the portable loops run.
template <class T>
bool scaleSIMD(std::span<T> dst) {
  if (cpu::DetectFeatures().ForceGeneric) return false;
  return dst.empty();
}

}  // namespace

bool complexMulArrayInPlaceComplex64SIMD(std::span<complex64>, std::span<const complex64>) { return false; }
bool complexMulArrayInPlaceComplex128SIMD(std::span<complex128>, std::span<const complex128>) { return false; }

void ComplexMulArrayInPlaceComplex64(std::span<complex64> dst, std::span<const complex64> src) {
  if (complexMulArrayInPlaceComplex64SIMD(dst, src)) return;
  complexMulLoop(dst, src);
}

void ComplexMulArrayInPlaceComplex128(std::span<complex128> dst, std::span<const complex128> src) {
  if (complexMulArrayInPlaceComplex128SIMD(dst, src)) return;
  complexMulLoop(dst, src);
}

bool scaleComplex64SIMD(std::span<complex64> dst, float) { return scaleSIMD(dst); }
bool scaleComplex128SIMD(std::span<complex128> dst, double) { return scaleSIMD(dst); }

void ScaleComplex64InPlace(std::span<complex64> dst, float scale) {
  if (scale == 1.0f) return;
  if (scaleComplex64SIMD(dst, scale)) return;
  for (complex64& v : dst) v = math::Scale(scale, v);
}

void ScaleComplex128InPlace(std::span<complex128> dst, double scale) {
  if (scale == 1.0) return;
  if (scaleComplex128SIMD(dst, scale)) return;
  for (complex128& v : dst) v = math::MulComplex128(v, {scale, 0.0});
}

bool mixedRadixStageAsm64(std::span<complex64>, std::span<const complex64>, std::span<const complex64>,
                          std::int64_t, std::int64_t, std::int64_t, bool) {
  return false;
}

bool mixedRadixStageAsm128(std::span<complex128>, std::span<const complex128>, std::span<const complex128>,
                           std::int64_t, std::int64_t, std::int64_t, bool) {
  return false;
}

void mixedRadixStageTail64(std::span<complex64> dst, std::span<const complex64> input,
                           std::span<const complex64> table, std::int64_t span, std::int64_t radix, bool inverse,
                           std::int64_t from) {
  stageTail(dst, input, table, span, radix, inverse, from);
}

void mixedRadixStageTail128(std::span<complex128> dst, std::span<const complex128> input,
                            std::span<const complex128> table, std::int64_t span, std::int64_t radix, bool inverse,
                            std::int64_t from) {
  stageTail(dst, input, table, span, radix, inverse, from);
}

}  // namespace fft::fft
