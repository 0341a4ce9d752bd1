// The AVX2 rows (AVX2 with FMA).
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"

namespace fft::kernels {
namespace {

constexpr fftypes::SIMDLevel avx2 = fftypes::SIMDAVX2;

}  // namespace

void registerAVX2DITCodelets64() {}

void registerAVX2DITCodelets128() {
  static constexpr codeletRow<complex128> rows[] = {
      // The portable 4-point pair again: the AVX2 level makes it the SIMD
      // layer's leaf of 4 points.
      {4, "radix4", avx2, 5, FFT_KERNELS_PAIR(DIT4Radix4Complex128)},
  };
  registerRows(rows);
}

}  // namespace fft::kernels
