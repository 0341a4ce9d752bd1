// The AVX2 rows (AVX2 with FMA).
#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/dit_384_decomp_128x3_amd64_asm.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/radix4_avx2_amd64.h"
#include "fft/internal/kernels/radix8_avx2_amd64.h"

namespace fft::kernels {
namespace {

// Short names so that each codelet row fits on one line of the tables below.
constexpr fftypes::SIMDLevel avx2 = fftypes::SIMDAVX2;
constexpr fftypes::KernelType core = fftypes::KernelTypeCore;
constexpr fftypes::KernelType dit = fftypes::KernelTypeDIT;

// A row of the variable-size radix-4 pair (fused: its last radix-4 pass
// merged with the closing radix-2 pass), which takes its prepared table.
constexpr codeletRow<complex64> radix4Row64(std::int64_t n, std::int64_t priority, bool fused = false) {
  // The row fields are, in order: size, name, level, priority, forward and inverse codelets, kind,
  // fftypes::SIMDNone, and then the table-size and table-preparation functions. The fused flag
  // switches the name and both codelets together.
  return {n,
          fused ? "radix4fused" : "radix4",
          avx2,
          priority,
          fused ? forwardRadix4AVX2FusedComplex64 : forwardRadix4AVX2Complex64,
          fused ? inverseRadix4AVX2FusedComplex64 : inverseRadix4AVX2Complex64,
          dit,
          fftypes::SIMDNone,
          twiddleSizeRadix4AVX2,
          prepareTwiddleRadix4AVX2};
}

constexpr codeletRow<complex128> radix4Row128(std::int64_t n, std::int64_t priority, bool fused = false) {
  // The complex128 row takes its own table functions with the Complex128 suffix, while the
  // complex64 row's functions carry no type suffix.
  return {n,
          fused ? "radix4fused" : "radix4",
          avx2,
          priority,
          fused ? forwardRadix4AVX2FusedComplex128 : forwardRadix4AVX2Complex128,
          fused ? inverseRadix4AVX2FusedComplex128 : inverseRadix4AVX2Complex128,
          dit,
          fftypes::SIMDNone,
          twiddleSizeRadix4AVX2Complex128,
          prepareTwiddleRadix4AVX2Complex128};
}

// Named so that calls read radix4Row64(128, 90, fused) instead of a bare true.
constexpr bool fused = true;

// A row of the variable-size radix-8 ladder, which takes its prepared table.
constexpr codeletRow<complex64> ladderRow64(std::int64_t n) {
  // Every ladder row has priority 95, numerically above the 90 and 80 of the radix-4 rows.
  return radix8LadderRow<complex64>(n, avx2, 95, FFT_KERNELS_PAIR(Radix8AVX2Complex64));
}

constexpr codeletRow<complex128> ladderRow128(std::int64_t n) {
  return radix8LadderRow<complex128>(n, avx2, 95, FFT_KERNELS_PAIR(Radix8AVX2Complex128));
}

}  // namespace

void registerAVX2DITCodelets64() {
  // Several sizes have more than one row with different names and priorities. Sizes 128 and 2048
  // each have a fused radix-4 row at 90 and a plain one at 80, and 256, 512, 1024 and 2048 also
  // have a ladder row. Only the size-8 radix8 row and the size-32 radix32 row give a kind (core);
  // the other brace rows leave that field out.
  static constexpr codeletRow<complex64> rows[] = {
      {4, "radix4", avx2, 5, FFT_KERNELS_ASM_PAIR(AVX2Size4Radix4Complex64)},
      {8, "radix2", avx2, 12, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix2Complex64)},
      {8, "radix4", avx2, 10, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix4Complex64)},
      {8, "radix8", avx2, 11, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix8Complex64), core},
      {16, "radix2", avx2, 55, FFT_KERNELS_ASM_PAIR(AVX2Size16Radix2Complex64)},
      {16, "radix16", avx2, 50, FFT_KERNELS_ASM_PAIR(AVX2Size16Radix16Complex64)},
      {32, "radix32", avx2, 25, FFT_KERNELS_ASM_PAIR(AVX2Size32Radix32Complex64), core},
      {32, "radix2", avx2, 30, FFT_KERNELS_ASM_PAIR(AVX2Size32Radix2Complex64)},
      {64, "radix2", avx2, 26, FFT_KERNELS_ASM_PAIR(AVX2Size64Radix2Complex64)},
      {384, "mixed", avx2, 25, FFT_KERNELS_PAIR(DIT384MixedComplex64)},
      radix4Row64(256, 90),
      ladderRow64(256),
      radix4Row64(1024, 90),
      ladderRow64(1024),
      radix4Row64(4096, 90),
      radix4Row64(16384, 90),
      radix4Row64(128, 90, fused),
      radix4Row64(128, 80),
      radix4Row64(512, 90),
      ladderRow64(512),
      radix4Row64(2048, 90, fused),
      radix4Row64(2048, 80),
      ladderRow64(2048),
      radix4Row64(8192, 90),
      radix4Row64(32768, 90),
      radix4Row64(65536, 90),
  };
  registerRows(rows);
}

void registerAVX2DITCodelets128() {
  // Above size 8 this complex128 set has no assembly rows; from 16 upwards every size has a
  // radix-4 row, with ladder rows added at 512, 2048 and 32768.
  static constexpr codeletRow<complex128> rows[] = {
      {384, "mixed", avx2, 25, FFT_KERNELS_PAIR(DIT384MixedComplex128)},
      // The portable 4-point pair again: the AVX2 level makes it the SIMD
      // layer's leaf of 4 points.
      {4, "radix4", avx2, 5, FFT_KERNELS_PAIR(DIT4Radix4Complex128)},
      {8, "radix8", avx2, 35, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix8Complex128), core},
      {8, "radix2", avx2, 25, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix2Complex128)},
      {8, "radix4", avx2, 30, FFT_KERNELS_ASM_PAIR(AVX2Size8Radix4Complex128)},
      radix4Row128(16, 90),
      radix4Row128(32, 90),
      radix4Row128(64, 90),
      radix4Row128(128, 90, fused),
      radix4Row128(128, 80),
      radix4Row128(256, 90),
      radix4Row128(512, 90),
      ladderRow128(512),
      radix4Row128(1024, 90),
      radix4Row128(2048, 90),
      ladderRow128(2048),
      radix4Row128(4096, 90),
      radix4Row128(8192, 90),
      radix4Row128(16384, 90),
      radix4Row128(32768, 90),
      ladderRow128(32768),
      radix4Row128(65536, 90),
  };
  registerRows(rows);
}

}  // namespace fft::kernels
