// The AVX-512 rows.
#include "fft/internal/asm/amd64/avx512.h"
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/dit_avx512_amd64.h"
#include "fft/internal/kernels/radix8_avx512_amd64.h"

namespace fft::kernels {
namespace {

// Aliases keep each row on one line: avx512 is the level written into every row here, and core and
// dit fill the kernel-type column.
constexpr fftypes::SIMDLevel avx512 = fftypes::SIMDAVX512;
constexpr fftypes::KernelType core = fftypes::KernelTypeCore;
constexpr fftypes::KernelType dit = fftypes::KernelTypeDIT;

// A radix-2 row of the variable-size kernel: it needs AVX-512 but ranks with
// the AVX2 rows.
constexpr codeletRow<complex64> radix2Row(std::int64_t n) {
  // The row's own level stays AVX-512, while the trailing SIMDAVX2 fills rankLevel, which entryOf
  // copies into the entry's RankLevel. FFT_KERNELS_PAIR names the forward/inverse functions rather
  // than a machine-code Asm pair.
  return {n, "radix2", avx512, 10, FFT_KERNELS_PAIR(AVX512Radix2Complex64), dit, fftypes::SIMDAVX2};
}

// A row of the variable-size radix-8 ladder, which takes its prepared table.
constexpr codeletRow<complex64> ladderRow64(std::int64_t n) {
  // Every complex64 ladder row here gets priority 50. Through radix8LadderRow it also gets the DIT
  // kernel type, SIMDNone as rankLevel, and the ladder's twiddle-size and complex64 prepare
  // functions.
  return radix8LadderRow<complex64>(n, avx512, 50, FFT_KERNELS_PAIR(Radix8AVX512Complex64));
}

// Same as ladderRow64, with the complex128 pair; radix8LadderRow picks the complex128 prepare
// function.
constexpr codeletRow<complex128> ladderRow128(std::int64_t n) {
  return radix8LadderRow<complex128>(n, avx512, 50, FFT_KERNELS_PAIR(Radix8AVX512Complex128));
}

}  // namespace

void registerAVX512DITCodelets64() {
  // A static constexpr array lives for the whole program, so the span that registerRows receives
  // stays valid. Rows are filed in array order.
  static constexpr codeletRow<complex64> rows[] = {
      radix2Row(1024),
      radix2Row(4096),
      radix2Row(8192),
      radix2Row(16384),
      {8, "radix8", avx512, 9, FFT_KERNELS_ASM_PAIR(AVX512Size8Radix8Complex64), core},
      {16, "radix16", avx512, 50, FFT_KERNELS_ASM_PAIR(AVX512Size16Radix16Complex64)},
      {32, "radix4_then2", avx512, 22, FFT_KERNELS_ASM_PAIR(AVX512Size32Radix4Then2Complex64)},
      {64, "radix2", avx512, 30, FFT_KERNELS_ASM_PAIR(AVX512Size64Radix2Complex64)},
      {64, "radix4", avx512, 25, FFT_KERNELS_ASM_PAIR(AVX512Size64Radix4Complex64)},
      {128, "radix8_then2", avx512, 30, FFT_KERNELS_ASM_PAIR(AVX512Size128Radix8Then2Complex64)},
      {256, "radix8_then2", avx512, 30, FFT_KERNELS_ASM_PAIR(AVX512Size256Radix8Then2Complex64)},
      ladderRow64(256),
      ladderRow64(512),
      ladderRow64(1024),
      ladderRow64(2048),
      ladderRow64(4096),
      ladderRow64(8192),
      ladderRow64(16384),
      ladderRow64(32768),
  };
  registerRows(rows);
}

void registerAVX512DITCodelets128() {
  // Rows that stop after the pair keep codeletRow's defaults: KernelTypeDIT, rankLevel SIMDNone
  // and no twiddle-size or prepare function.
  static constexpr codeletRow<complex128> rows[] = {
      // Registered and ranked first among the 4-point rows, but never looked
      // up: its negative priority passes it over.
      {4, "radix4", avx512, -1, FFT_KERNELS_ASM_PAIR(AVX512Size4Radix4Complex128), core},
      {8, "radix8", avx512, 10, FFT_KERNELS_ASM_PAIR(AVX512Size8Radix8Complex128), core},
      {16, "radix4", avx512, 30, FFT_KERNELS_ASM_PAIR(AVX512Size16Radix4Complex128)},
      {32, "radix4_then2", avx512, 22, FFT_KERNELS_ASM_PAIR(AVX512Size32Radix4Then2Complex128)},
      {64, "radix4", avx512, 25, FFT_KERNELS_ASM_PAIR(AVX512Size64Radix4Complex128)},
      {128, "radix4_then2", avx512, 25, FFT_KERNELS_ASM_PAIR(AVX512Size128Radix4Then2Complex128)},
      ladderRow128(256),
      ladderRow128(512),
      ladderRow128(1024),
      ladderRow128(2048),
      ladderRow128(4096),
      ladderRow128(8192),
      ladderRow128(16384),
      ladderRow128(32768),
  };
  registerRows(rows);
}

}  // namespace fft::kernels
