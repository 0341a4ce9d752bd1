/*
 * Elementwise complex multiply, scaling and one mixed-radix stage over complex64 and complex128
 * spans. Each is tried first on an assembly kernel picked from cpu::DetectFeatures and done by a
 * portable loop when the SIMD helper declines. Multiply and stage require AVX2 with FMA through
 * registry::CPUSupports. Scaling uses AVX2 or SSE2 and declines under ForceGeneric. The stage
 * helper runs the AVX2 kernel over the span rounded down to whole vectors and hands the remaining
 * columns to stageTail.
 */
#include "fft/internal/fft/array_kernels.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fft/internal/asm/amd64/array_kernels.h"
#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/bounds.h"
#include "fft/internal/fft/columns.h"
#include "fft/internal/fft/mixed_radix.h"
#include "fft/internal/math/complex.h"
#include "fft/internal/registry/registry.h"

namespace fft::fft {
namespace {

template <class T>
void complexMulLoop(std::span<T> dst, std::span<const T> src) {
  // A source shorter than the destination is an index fault; a longer one has its excess ignored.
  if (src.size() < dst.size()) fftypes::IndexFault(std::ssize(src), src.size());
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = math::Mul(dst[i], src[i]);
}

template <class T>
void stageTail(std::span<T> dst, std::span<const T> input, std::span<const T> table, std::int64_t span,
               std::int64_t radix, bool inverse, std::int64_t from) {
  // Only radices 3, 5, 7 and 11 are handled; any other radix, or a start at or past span, returns
  // without writing.
  if (radix != 3 && radix != 5 && radix != 7 && radix != 11) return;
  if (from >= span) return;
  // The radix rows of the columns from `from` onward end at index radix·span − 1, which every view
  // must reach. For example, radix 3, span 10 and from 8 reads 8, 18, 28 and 9, 19, 29, so each
  // view needs 30 values.
  const std::int64_t last = checkedProduct(radix, span) - 1;
  checkRange(from, last, dst.size());
  checkRange(from, last, input.size());
  checkRange(from, last, table.size());
  // withRadix turns the run-time radix and direction into constants whose ::value the column
  // butterfly takes as template arguments.
  withRadix(radix, inverse, [&](auto r, auto inv) {
    butterflyColumns<decltype(r)::value, decltype(inv)::value>(
        dst.data(), span, from, [&](std::int64_t k, std::int64_t j) {
          const std::int64_t at = k + j * span;
          // Row j of column k lies at k + j·span. Row 0 enters as it stands; the other rows are
          // multiplied by the table entry at the same index.
          return j == 0 ? input[k] : math::Mul(input[at], table[at]);
        });
  });
}

// The AVX2 stage and complex-multiply kernels fuse their products: they run
// only where the processor has FMA as well as AVX2, as the registry demands
// of its AVX2 codelets. The scaling kernels multiply only.
bool hasAVX2WithFMA(const cpu::Features& f) { return registry::CPUSupports(f, fftypes::SIMDAVX2); }

// The AVX2 kernels take four complex64 or two complex128 values per step.
template <class T>
constexpr std::size_t avx2Width = std::is_same_v<T, complex64> ? 4 : 2;

template <class T>
bool complexMulSIMD(std::span<T> dst, std::span<const T> src) {
  // Fewer values than one vector, such as three complex64, are declined and left to the loop.
  if (dst.size() < avx2Width<T> || !hasAVX2WithFMA(cpu::DetectFeatures())) return false;
  if constexpr (std::is_same_v<T, complex64>) {
    amd64::ComplexMulArrayInPlaceComplex64AVX2Asm(dst, src);
  } else {
    amd64::ComplexMulArrayInPlaceComplex128AVX2Asm(dst, src);
  }
  return true;
}

template <class T>
bool scaleSIMD(std::span<T> dst, math::RealOf<T> scale) {
  const cpu::Features f = cpu::DetectFeatures();
  // Order matters here. ForceGeneric declines even an empty span, and an empty span is then done
  // with nothing to write. AVX2 needs no FMA because scaling only multiplies. Any non-empty span
  // that AVX2 did not take goes to SSE2.
  if (f.ForceGeneric) return false;
  if (dst.empty()) return true;
  if (f.HasAVX2 && dst.size() >= avx2Width<T>) {
    if constexpr (std::is_same_v<T, complex64>) {
      amd64::ScaleComplex64AVX2Asm(dst, scale);
    } else {
      amd64::ScaleComplex128AVX2Asm(dst, scale);
    }
    return true;
  }
  if (!f.HasSSE2) return false;
  if constexpr (std::is_same_v<T, complex64>) {
    amd64::ScaleComplex64SSE2Asm(dst, scale);
  } else {
    amd64::ScaleComplex128SSE2Asm(dst, scale);
  }
  return true;
}

template <class T>
using stageKernel = void (*)(std::span<T>, std::span<const T>, std::span<const T>, std::int64_t, bool);

template <class T>
stageKernel<T> stageKernelOf(std::int64_t radix) {
  if constexpr (std::is_same_v<T, complex64>) {
    switch (radix) {
      case 3: return amd64::MixedRadixStage3Complex64AVX2Asm;
      case 5: return amd64::MixedRadixStage5Complex64AVX2Asm;
      case 7: return amd64::MixedRadixStage7Complex64AVX2Asm;
      case 11: return amd64::MixedRadixStage11Complex64AVX2Asm;
    }
  } else {
    switch (radix) {
      case 3: return amd64::MixedRadixStage3Complex128AVX2Asm;
      case 5: return amd64::MixedRadixStage5Complex128AVX2Asm;
      case 7: return amd64::MixedRadixStage7Complex128AVX2Asm;
      case 11: return amd64::MixedRadixStage11Complex128AVX2Asm;
    }
  }
  return nullptr;
}

// The AVX2 kernel over the whole vectors of each row, the scalar tail over
// the rest; declined (nothing written) below the minimum span, for a view
// shorter than n, without AVX2 and FMA or for another radix.
template <class T>
bool stageAVX2(std::span<T> dst, std::span<const T> input, std::span<const T> table, std::int64_t n,
               std::int64_t span, std::int64_t radix, bool inverse) {
  // n is checked for sign before its cast to unsigned, so a negative count declines instead of
  // wrapping.
  if (span < mixedRadixStageAsmMinSpan || n < 0) return false;
  const auto count = static_cast<std::uint64_t>(n);
  if (dst.size() < count || input.size() < count || table.size() < count) return false;
  if (!hasAVX2WithFMA(cpu::DetectFeatures())) return false;
  const stageKernel<T> kernel = stageKernelOf<T>(radix);
  if (kernel == nullptr) return false;
  kernel(dst, input, table, span, inverse);
  // The tail starts at span rounded down to a multiple of the vector width. For complex64 with
  // span 10, columns 8 and 9 are left to stageTail. For complex128 with span 10, none are left,
  // and stageTail returns at once.
  stageTail(dst, input, table, span, radix, inverse, span & ~static_cast<std::int64_t>(avx2Width<T> - 1));
  return true;
}

}  // namespace

bool complexMulArrayInPlaceComplex64SIMD(std::span<complex64> dst, std::span<const complex64> src) {
  return complexMulSIMD(dst, src);
}

bool complexMulArrayInPlaceComplex128SIMD(std::span<complex128> dst, std::span<const complex128> src) {
  return complexMulSIMD(dst, src);
}

void ComplexMulArrayInPlaceComplex64(std::span<complex64> dst, std::span<const complex64> src) {
  if (complexMulArrayInPlaceComplex64SIMD(dst, src)) return;
  complexMulLoop(dst, src);
}

void ComplexMulArrayInPlaceComplex128(std::span<complex128> dst, std::span<const complex128> src) {
  if (complexMulArrayInPlaceComplex128SIMD(dst, src)) return;
  complexMulLoop(dst, src);
}

bool scaleComplex64SIMD(std::span<complex64> dst, float scale) { return scaleSIMD(dst, scale); }
bool scaleComplex128SIMD(std::span<complex128> dst, double scale) { return scaleSIMD(dst, scale); }

void ScaleComplex64InPlace(std::span<complex64> dst, float scale) {
  if (scale == 1.0f) return;
  if (scaleComplex64SIMD(dst, scale)) return;
  for (complex64& v : dst) v = math::Scale(scale, v);
}

void ScaleComplex128InPlace(std::span<complex128> dst, double scale) {
  if (scale == 1.0) return;
  if (scaleComplex128SIMD(dst, scale)) return;
  // complex128 values are scaled by a full complex product with scale + 0i, unlike the math::Scale
  // used in the complex64 loop.
  for (complex128& v : dst) v = math::MulComplex128(v, {scale, 0.0});
}

bool mixedRadixStageAsm64(std::span<complex64> dst, std::span<const complex64> input,
                          std::span<const complex64> table, std::int64_t n, std::int64_t span, std::int64_t radix,
                          bool inverse) {
  // true means the stage is fully written; false means nothing was written and the caller must run
  // its own path.
  return stageAVX2(dst, input, table, n, span, radix, inverse);
}

bool mixedRadixStageAsm128(std::span<complex128> dst, std::span<const complex128> input,
                           std::span<const complex128> table, std::int64_t n, std::int64_t span, std::int64_t radix,
                           bool inverse) {
  return stageAVX2(dst, input, table, n, span, radix, inverse);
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
