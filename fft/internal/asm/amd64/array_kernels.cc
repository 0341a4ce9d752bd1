#include "fft/internal/asm/amd64/array_kernels.h"

#include <stdexcept>
#include <string>

namespace fft::amd64 {
namespace {

// The engine's portable loop (fft::ComplexMulArrayInPlaceComplex64) faults
// this way, as it would index src[len(src)]; the text is the same.
template <class T>
void checkSource(std::span<T> dst, std::span<const T> src) {
  if (src.size() < dst.size()) {
    const std::string length = std::to_string(src.size());
    throw std::out_of_range("index out of range [" + length + "] with length " + length);
  }
}

}  // namespace

void ComplexMulArrayInPlaceComplex64AVX2Asm(std::span<complex64> dst, std::span<const complex64> src) {
  checkSource(dst, src);
  complexMulArrayInPlaceComplex64AVX2(dst.data(), std::ssize(dst), src.data());
}

void ComplexMulArrayInPlaceComplex128AVX2Asm(std::span<complex128> dst, std::span<const complex128> src) {
  checkSource(dst, src);
  complexMulArrayInPlaceComplex128AVX2(dst.data(), std::ssize(dst), src.data());
}

void ScaleComplex64AVX2Asm(std::span<complex64> dst, float scale) {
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

}  // namespace fft::amd64
