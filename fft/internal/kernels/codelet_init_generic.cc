// The portable rows: every size on every processor.
#include <type_traits>

#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/dit_384_mixed_generic.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/radix2.h"
#include "fft/internal/kernels/radix8_ladder.h"
#include "fft/internal/kernels/split_radix.h"

namespace fft::kernels {
namespace {

// Aliases keep each row on one line. generic is SIMDNone, so these rows name no instruction-set
// extension in their level column, and the signature gets SIMDNone's text.
constexpr fftypes::SIMDLevel generic = fftypes::SIMDNone;
// core sets KernelTypeCore on the 4-point radix4, 8-point radix8 and 32-point radix32 rows. Every
// row that omits the column keeps codeletRow's KernelTypeDIT default.
constexpr fftypes::KernelType core = fftypes::KernelTypeCore;
constexpr fftypes::KernelType dit = fftypes::KernelTypeDIT;

// Rows of the variable-size pairs: the radix-8 ladder, which takes its
// prepared table, and split radix.
template <class T>
constexpr codeletRow<T> ladderRow(std::int64_t n) {
  // if constexpr resolves at compile time, so each instantiation names only the ladder pair of its
  // own precision. radix8LadderRow then supplies scheme radix8ladder, kernel type DIT, rankLevel
  // SIMDNone and the ladder's twiddle-size and prepare functions, all at priority 50.
  if constexpr (std::is_same_v<T, complex64>) {
    return radix8LadderRow<T>(n, generic, 50, FFT_KERNELS_PAIR(Radix8Complex64));
  } else {
    return radix8LadderRow<T>(n, generic, 50, FFT_KERNELS_PAIR(Radix8Complex128));
  }
}

// Split-radix rows take priority 1 and fill only the first six codeletRow fields (size, scheme,
// level, priority, forward, inverse). twiddleSize and prepareTwiddle therefore stay null, and
// entryOf files them without a prepared table. Their functions are named directly because
// FFT_KERNELS_PAIR builds lower-case forward/inverse names.
template <class T>
constexpr codeletRow<T> splitRow(std::int64_t n) {
  if constexpr (std::is_same_v<T, complex64>) {
    return {n, "splitradix", generic, 1, ForwardSplitRadixComplex64, InverseSplitRadixComplex64};
  } else {
    return {n, "splitradix", generic, 1, ForwardSplitRadixComplex128, InverseSplitRadixComplex128};
  }
}

}  // namespace

void registerDITCodelets64() {
  // Many sizes carry several schemes, and rows of one size differ only in scheme, priority and
  // kernel type; for example, at 8 points: radix2 20, mixedradix 25, radix8 30. The signature
  // built from size and scheme, such as dit8_mixedradix_ followed by the level text, gives each
  // row its own name. static constexpr builds the table at compile time and keeps it for the
  // program's lifetime, so the span passed to registerRows never dangles.
  static constexpr codeletRow<complex64> rows[] = {
      {4, "radix4", generic, 0, FFT_KERNELS_PAIR(DIT4Radix4Complex64), core},
      {8, "radix2", generic, 20, FFT_KERNELS_PAIR(DIT8Radix2Complex64)},
      {8, "radix8", generic, 30, FFT_KERNELS_PAIR(DIT8Radix8Complex64), core},
      {8, "mixedradix", generic, 25, FFT_KERNELS_PAIR(DIT8Radix4Complex64)},
      {16, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT16Radix2Complex64)},
      {16, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT16Radix4Complex64)},
      {16, "radix16", generic, 30, FFT_KERNELS_PAIR(DIT16Radix16Complex64)},
      {32, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT32Radix2Complex64)},
      {32, "radix4_then2", generic, 10, FFT_KERNELS_PAIR(DIT32Radix4Then2Complex64)},
      {32, "radix32", generic, 5, FFT_KERNELS_PAIR(DIT32Radix32Complex64), core},
      {64, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT64Radix2Complex64)},
      {64, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT64Radix4Complex64)},
      {128, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT128Radix2Complex64)},
      {128, "radix4_then2", generic, 15, FFT_KERNELS_PAIR(DIT128Radix4Then2Complex64)},
      {256, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT256Complex64)},
      {256, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT256Radix4Complex64)},
      ladderRow<complex64>(256),
      // Portable: the AVX2 row of 384 points carries the AVX2 pair.
      {384, "mixed", generic, 20, FFT_KERNELS_PAIR(DIT384MixedGenericComplex64)},
      {512, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT512Complex64)},
      {512, "radix8", generic, 30, FFT_KERNELS_PAIR(DIT512Radix8Complex64)},
      {512, "radix4_then2", generic, 45, FFT_KERNELS_PAIR(DIT512Radix4Then2Complex64)},
      {512, "radix16x32", generic, 1, FFT_KERNELS_PAIR(DIT512Mixed16x32Complex64)},
      ladderRow<complex64>(512),
      {1024, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT1024Radix4Complex64)},
      {1024, "radix32x32", generic, 1, FFT_KERNELS_PAIR(DIT1024Mixed32x32Complex64)},
      ladderRow<complex64>(1024),
      {2048, "radix4_then2", generic, 20, FFT_KERNELS_PAIR(DIT2048Radix4Then2Complex64)},
      ladderRow<complex64>(2048),
      {4096, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT4096Radix4Complex64)},
      ladderRow<complex64>(4096),
      {8192, "radix4_then2", generic, 35, FFT_KERNELS_PAIR(DIT8192Radix4Then2Complex64)},
      ladderRow<complex64>(8192),
      {16384, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT16384Radix4Complex64)},
      ladderRow<complex64>(16384),
      {32768, "radix4_then2", generic, 20, FFT_KERNELS_PAIR(DIT32768Radix4Then2Complex64)},
      {65536, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT65536Radix4Complex64)},
      splitRow<complex64>(256),
      splitRow<complex64>(512),
      splitRow<complex64>(1024),
      splitRow<complex64>(2048),
      splitRow<complex64>(4096),
      splitRow<complex64>(8192),
      splitRow<complex64>(16384),
      splitRow<complex64>(32768),
  };
  // Resolves to the complex64 overload, which files every row in array order into Registry64 and
  // panics if that registry pointer is still null.
  registerRows(rows);
}

void registerDITCodelets128() {
  // Mirrors the complex64 table with complex128 pairs. The priorities match except 32-point
  // radix4_then2, at 15 instead of 10, and 512-point radix8, at 35 instead of 30.
  static constexpr codeletRow<complex128> rows[] = {
      {4, "radix4", generic, 0, FFT_KERNELS_PAIR(DIT4Radix4Complex128), core},
      {8, "radix2", generic, 20, FFT_KERNELS_PAIR(DIT8Radix2Complex128)},
      {8, "radix8", generic, 30, FFT_KERNELS_PAIR(DIT8Radix8Complex128), core},
      {8, "mixedradix", generic, 25, FFT_KERNELS_PAIR(DIT8Radix4Complex128)},
      {16, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT16Radix2Complex128)},
      {16, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT16Radix4Complex128)},
      {16, "radix16", generic, 30, FFT_KERNELS_PAIR(DIT16Radix16Complex128)},
      {32, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT32Radix2Complex128)},
      {32, "radix4_then2", generic, 15, FFT_KERNELS_PAIR(DIT32Radix4Then2Complex128)},
      {32, "radix32", generic, 5, FFT_KERNELS_PAIR(DIT32Radix32Complex128), core},
      {64, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT64Radix2Complex128)},
      {64, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT64Radix4Complex128)},
      {128, "radix2", generic, 0, FFT_KERNELS_PAIR(DIT128Radix2Complex128)},
      {128, "radix4_then2", generic, 15, FFT_KERNELS_PAIR(DIT128Radix4Then2Complex128)},
      {256, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT256Complex128)},
      {256, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT256Radix4Complex128)},
      ladderRow<complex128>(256),
      // Portable: the AVX2 row of 384 points carries the AVX2 pair.
      {384, "mixed", generic, 20, FFT_KERNELS_PAIR(DIT384MixedGenericComplex128)},
      {512, "radix2", generic, 10, FFT_KERNELS_PAIR(DIT512Complex128)},
      {512, "radix8", generic, 35, FFT_KERNELS_PAIR(DIT512Radix8Complex128)},
      {512, "radix4_then2", generic, 45, FFT_KERNELS_PAIR(DIT512Radix4Then2Complex128)},
      {512, "radix16x32", generic, 1, FFT_KERNELS_PAIR(DIT512Mixed16x32Complex128)},
      ladderRow<complex128>(512),
      {1024, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT1024Radix4Complex128)},
      {1024, "radix32x32", generic, 1, FFT_KERNELS_PAIR(DIT1024Mixed32x32Complex128)},
      {2048, "radix4_then2", generic, 20, FFT_KERNELS_PAIR(DIT2048Radix4Then2Complex128)},
      ladderRow<complex128>(2048),
      {4096, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT4096Radix4Complex128)},
      ladderRow<complex128>(4096),
      {8192, "radix4_then2", generic, 35, FFT_KERNELS_PAIR(DIT8192Radix4Then2Complex128)},
      ladderRow<complex128>(8192),
      {16384, "radix4", generic, 30, FFT_KERNELS_PAIR(DIT16384Radix4Complex128)},
      ladderRow<complex128>(16384),
      {32768, "radix4_then2", generic, 20, FFT_KERNELS_PAIR(DIT32768Radix4Then2Complex128)},
      {65536, "radix4", generic, 20, FFT_KERNELS_PAIR(DIT65536Radix4Complex128)},
      splitRow<complex128>(256),
      splitRow<complex128>(512),
      splitRow<complex128>(1024),
      splitRow<complex128>(2048),
      splitRow<complex128>(4096),
      splitRow<complex128>(8192),
      splitRow<complex128>(16384),
      splitRow<complex128>(32768),
  };
  // Complex128 overload: rows go into Registry128 in array order, with the same null-registry
  // panic.
  registerRows(rows);
}

}  // namespace fft::kernels
