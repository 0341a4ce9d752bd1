// The registration table: every codelet of the package, filed at start-up in
// the registry of its precision, whatever the processor. One file per level
// (codelet_init_generic, _sse2, _avx2, _avx512) holds its rows; the
// registration step runs them in the order that fixes each size's ties.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/radix8_ladder.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// One row: the columns that differ between rows. The signature is "dit",
// the size, "_", the scheme, "_" and the level's text; the algorithm is DIT.
template <class T>
struct codeletRow {
  std::int64_t size = 0;
  std::string_view scheme;
  fftypes::SIMDLevel level = fftypes::SIMDNone;
  std::int64_t priority = 0;
  fftypes::CodeletFunc<T> forward = nullptr;
  fftypes::CodeletFunc<T> inverse = nullptr;
  fftypes::KernelType kernelType = fftypes::KernelTypeDIT;
  fftypes::SIMDLevel rankLevel = fftypes::SIMDNone;
  registry::TwiddleSizeFunc twiddleSize = nullptr;
  registry::PrepareTwiddleFunc<T> prepareTwiddle = nullptr;
};

// A row of a variable-size radix-8 ladder pair, which takes the ladder's
// prepared table.
template <class T>
constexpr codeletRow<T> radix8LadderRow(std::int64_t n, fftypes::SIMDLevel level, std::int64_t priority,
                                        fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse) {
  registry::PrepareTwiddleFunc<T> prepare = nullptr;
  if constexpr (std::is_same_v<T, complex64>) {
    prepare = prepareTwiddleRadix8Complex64;
  } else {
    prepare = prepareTwiddleRadix8Complex128;
  }
  return {n, "radix8ladder", level, priority, forward, inverse, fftypes::KernelTypeDIT, fftypes::SIMDNone,
          twiddleSizeRadix8, prepare};
}

// The complete entry of a row.
template <class T>
registry::CodeletEntry<T> entryOf(const codeletRow<T>& row);

// Registers the rows in order in Registry64 / Registry128.
void registerRows(std::span<const codeletRow<fftypes::complex64>> rows);
void registerRows(std::span<const codeletRow<fftypes::complex128>> rows);

// The eight registration functions, one pair per level file.
void registerDITCodelets64();
void registerDITCodelets128();
void registerSSE2DITCodelets64();
void registerSSE2DITCodelets128();
void registerAVX2DITCodelets64();
void registerAVX2DITCodelets128();
void registerAVX512DITCodelets64();
void registerAVX512DITCodelets128();

// The registration step of Init: the eight functions above in the order of
// this list, so that within a registry the rows arrive level by level.
void registerCodelets();

}  // namespace fft::kernels

// A forward/inverse pair named forward<name> / inverse<name>.
#define FFT_KERNELS_PAIR(name) forward##name, inverse##name
// A machine-code pair named Forward<name>Asm / Inverse<name>Asm.
#define FFT_KERNELS_ASM_PAIR(name) ::fft::amd64::Forward##name##Asm, ::fft::amd64::Inverse##name##Asm
