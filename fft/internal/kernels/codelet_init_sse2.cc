// The SSE2 and SSE3 rows: single precision runs SSE3 from 8 points on, double
// precision SSE2 throughout.
#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/asm/amd64/sse3.h"
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"

namespace fft::kernels {
namespace {

// Each row's level is copied into the entry's SIMDLevel and also ends its signature; for example,
// the 4-point row's signature is dit4_radix4_ followed by sse2's text.
constexpr fftypes::SIMDLevel sse2 = fftypes::SIMDSSE2;
constexpr fftypes::SIMDLevel sse3 = fftypes::SIMDSSE3;
// core marks only the 8-point radix8 row of each table; every other row keeps the DIT default.
constexpr fftypes::KernelType core = fftypes::KernelTypeCore;

}  // namespace

void registerSSE2DITCodelets64() {
  // All but the last row use FFT_KERNELS_ASM_PAIR, naming the ::fft::amd64 Forward…Asm and
  // Inverse…Asm functions. The 32768-point row instead names the pair declared in the dit_32768
  // header, through FFT_KERNELS_PAIR. No row sets rankLevel or a prepared table, so every entry
  // keeps SIMDNone there and null twiddle functions. Rows of one size are not listed by priority;
  // for example, at 16 points radix16 40 comes before radix2 17 and radix4 18.
  static constexpr codeletRow<complex64> rows[] = {
      {4, "radix4", sse2, 5, FFT_KERNELS_ASM_PAIR(SSE2Size4Radix4Complex64)},
      {8, "radix2", sse3, 18, FFT_KERNELS_ASM_PAIR(SSE3Size8Radix2Complex64)},
      {8, "radix8", sse3, 30, FFT_KERNELS_ASM_PAIR(SSE3Size8Radix8Complex64), core},
      {16, "radix16", sse3, 40, FFT_KERNELS_ASM_PAIR(SSE3Size16Radix16Complex64)},
      {16, "radix2", sse3, 17, FFT_KERNELS_ASM_PAIR(SSE3Size16Radix2Complex64)},
      {16, "radix4", sse3, 18, FFT_KERNELS_ASM_PAIR(SSE3Size16Radix4Complex64)},
      {32, "radix2", sse3, 17, FFT_KERNELS_ASM_PAIR(SSE3Size32Radix2Complex64)},
      {32, "radix4_then2", sse3, 19, FFT_KERNELS_ASM_PAIR(SSE3Size32Radix4Then2Complex64)},
      {64, "radix4", sse3, 18, FFT_KERNELS_ASM_PAIR(SSE3Size64Radix4Complex64)},
      {64, "radix2", sse3, 17, FFT_KERNELS_ASM_PAIR(SSE3Size64Radix2Complex64)},
      {128, "radix4_then2", sse3, 17, FFT_KERNELS_ASM_PAIR(SSE3Size128Radix4Then2Complex64)},
      {128, "radix2", sse3, 17, FFT_KERNELS_ASM_PAIR(SSE3Size128Radix2Complex64)},
      {256, "radix4", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size256Radix4Complex64)},
      {256, "radix2", sse3, 10, FFT_KERNELS_ASM_PAIR(SSE3Size256Radix2Complex64)},
      {512, "radix2", sse3, 10, FFT_KERNELS_ASM_PAIR(SSE3Size512Radix2Complex64)},
      {512, "radix4_then2", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size512Radix4Then2Complex64)},
      {1024, "radix4", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size1024Radix4Complex64)},
      {2048, "radix4_then2", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size2048Radix4Then2Complex64)},
      {4096, "radix4", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size4096Radix4Complex64)},
      {8192, "radix4_then2", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size8192Radix4Then2Complex64)},
      {16384, "radix4", sse3, 12, FFT_KERNELS_ASM_PAIR(SSE3Size16384Radix4Complex64)},
      {32768, "radix4_then2", sse3, 12, FFT_KERNELS_PAIR(DIT32768Radix4Then2SSE3Complex64)},
  };
  // Complex64 overload: the rows are filed into Registry64 in array order.
  registerRows(rows);
}

void registerSSE2DITCodelets128() {
  // Sizes 8 through 512 carry two or three schemes about a priority point apart; for example, at 8
  // points: radix8 30, radix4 18, radix2 17. From 1024 points up, each size has a single row at
  // priority 12.
  static constexpr codeletRow<complex128> rows[] = {
      {4, "radix4", sse2, 5, FFT_KERNELS_ASM_PAIR(SSE2Size4Radix4Complex128)},
      {8, "radix2", sse2, 17, FFT_KERNELS_ASM_PAIR(SSE2Size8Radix2Complex128)},
      {8, "radix8", sse2, 30, FFT_KERNELS_ASM_PAIR(SSE2Size8Radix8Complex128), core},
      {8, "radix4", sse2, 18, FFT_KERNELS_ASM_PAIR(SSE2Size8Radix4Complex128)},
      {16, "radix2", sse2, 17, FFT_KERNELS_ASM_PAIR(SSE2Size16Radix2Complex128)},
      {16, "radix4", sse2, 18, FFT_KERNELS_ASM_PAIR(SSE2Size16Radix4Complex128)},
      {32, "radix2", sse2, 17, FFT_KERNELS_ASM_PAIR(SSE2Size32Radix2Complex128)},
      {32, "radix4_then2", sse2, 19, FFT_KERNELS_ASM_PAIR(SSE2Size32Radix4Then2Complex128)},
      {64, "radix2", sse2, 18, FFT_KERNELS_ASM_PAIR(SSE2Size64Radix2Complex128)},
      {64, "radix4", sse2, 19, FFT_KERNELS_ASM_PAIR(SSE2Size64Radix4Complex128)},
      {128, "radix2", sse2, 17, FFT_KERNELS_ASM_PAIR(SSE2Size128Radix2Complex128)},
      {128, "radix4_then2", sse2, 18, FFT_KERNELS_ASM_PAIR(SSE2Size128Radix4Then2Complex128)},
      {256, "radix2", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size256Radix2Complex128)},
      {256, "radix4", sse2, 18, FFT_KERNELS_ASM_PAIR(SSE2Size256Radix4Complex128)},
      {512, "radix2", sse2, 10, FFT_KERNELS_ASM_PAIR(SSE2Size512Radix2Complex128)},
      {512, "radix4_then2", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size512Radix4Then2Complex128)},
      {1024, "radix4", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size1024Radix4Complex128)},
      {2048, "radix4_then2", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size2048Radix4Then2Complex128)},
      {4096, "radix4", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size4096Radix4Complex128)},
      {8192, "radix4_then2", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size8192Radix4Then2Complex128)},
      {16384, "radix4", sse2, 12, FFT_KERNELS_ASM_PAIR(SSE2Size16384Radix4Complex128)},
      {32768, "radix4_then2", sse2, 12, FFT_KERNELS_PAIR(DIT32768Radix4Then2SSE2Complex128)},
  };
  // Complex128 overload: the rows are filed into Registry128 in array order.
  registerRows(rows);
}

}  // namespace fft::kernels
