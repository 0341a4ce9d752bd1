// Adapters that publish raw kernels (frame.h) as the FFT core's CodeletFunc.
// Baseline code only: never include this from a kernel file compiled with
// instruction-set flags.
#pragma once

#include <cstdint>
#include <span>

#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/asm/amd64/tables.h"

namespace fft::amd64 {

template <class T, RawCodelet<T> Kernel>
bool Codelet(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  return Kernel(dst.data(), std::ssize(dst), src.data(), std::ssize(src), twiddle.data(), std::ssize(twiddle),
                scratch.data(), std::ssize(scratch));
}

// A codelet whose kernel gathers src through one of this package's tables.
template <class T, RawIndexedCodelet<T> Kernel, const auto& Table>
bool IndexedCodelet(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  return Kernel(dst.data(), std::ssize(dst), src.data(), std::ssize(src), twiddle.data(), std::ssize(twiddle),
                scratch.data(), std::ssize(scratch), Table.data(), std::ssize(Table));
}

}  // namespace fft::amd64
