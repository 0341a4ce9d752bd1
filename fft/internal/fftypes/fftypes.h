// Types shared by every layer of the FFT library: the element types, the
// codelet signature, the kind of a registered kernel, the transform strategies
// and the instruction-set levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fft::fftypes {

// Single-precision complex value: two 32-bit floats, real part first. A plain
// record on purpose: std::complex operators treat infinities and NaNs in ways
// that differ from the written-out product every codelet is fixed to.
struct complex64 {
  float re;
  float im;
  friend bool operator==(const complex64&, const complex64&) = default;
};

// Double-precision complex value: two 64-bit floats, real part first.
struct complex128 {
  double re;
  double im;
  friend bool operator==(const complex128&, const complex128&) = default;
};

// SIMD codelets load these as packed float pairs.
static_assert(sizeof(complex64) == 8 && alignof(complex64) == 4);
static_assert(sizeof(complex128) == 16 && alignof(complex128) == 8);

// One complete DFT of one size and direction:
// ok = codelet(dst, src, twiddle, scratch). False means the call was refused
// (a view too short or a size the codelet does not handle); a refusal never
// faults. dst may be the very same view as src (same first element).
template <class T>
using CodeletFunc = bool (*)(std::span<T> dst, std::span<const T> src,
                             std::span<const T> twiddle, std::span<T> scratch);

using CodeletFunc64 = CodeletFunc<complex64>;
using CodeletFunc128 = CodeletFunc<complex128>;

// Kind of a registered kernel; descriptive only.
enum KernelType : std::int64_t {
  KernelTypeCore = 0,
  KernelTypeDIT = 1,
};

// Transform strategy. There is deliberately no strategy 4.
enum KernelStrategy : std::uint32_t {
  KernelAuto = 0,
  KernelDIT = 1,
  KernelStockham = 2,
  KernelSixStep = 3,
  KernelBluestein = 5,
  KernelRecursive = 6,
  KernelSplitRadix = 7,
  KernelFourStep = 8,
  KernelMixedRadix = 9,
};

// Instruction set a codelet needs. Which processor features make a level
// usable is the registry's decision.
enum SIMDLevel : std::uint8_t {
  SIMDNone = 0,
  SIMDSSE2 = 1,
  SIMDSSE3 = 2,
  SIMDAVX2 = 3,  // AVX2 together with FMA
  SIMDAVX512 = 4,
  SIMDNEON = 5,
};

// "core", "dit", else "unknown".
std::string_view String(KernelType t);
// "generic", "sse2", "sse3", "avx2", "avx512", "neon", else "unknown".
std::string_view String(SIMDLevel level);

// Raises a programming fault of the FFT library: a std::logic_error whose
// message is "quelda: " followed by message.
[[noreturn]] void Panic(std::string_view message);

// Raises the library's range fault for an access at index of a view of the
// given length: a std::out_of_range reading "index out of range [index] with
// length length".
[[noreturn]] void IndexFault(std::int64_t index, std::size_t length);

}  // namespace fft::fftypes
