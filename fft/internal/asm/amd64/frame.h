// The frame every SIMD kernel of package amd64 (namespace fft::amd64) shares:
// the raw kernel forms, the fixed-size argument check and the package
// constants. This header is safe to include from a kernel file compiled with
// instruction-set flags: it defines nothing with external or vague linkage.
//
// Conventions
// - Elements are complex64 / complex128 with the real part first, so in a
//   vector register the even lanes hold real parts and the odd lanes imaginary
//   parts. Loads and stores are unaligned; no kernel checks alignment.
// - A kernel takes raw pointers, each with its length as a signed 64-bit count.
//   A fixed-size codelet of size n checks, before it touches memory, that src
//   holds exactly n values and dst, twiddle and scratch at least n
//   (acceptsFixedSize), and answers false otherwise. A codelet that reads src
//   through a permutation table gets the table as a pointer and a length and
//   also refuses a table shorter than n; its entries are trusted, so only
//   adapters that pass this package's tables (codelet.h) or the kernels
//   package's own tables call such a kernel.
// - dst may be src (the same first element); partial overlap is not
//   supported, and scratch overlaps neither. A kernel that could write dst
//   before it has read all of src works in scratch when the first elements of
//   dst and src are the same.
// - The inverse of a codelet reads the same forward twiddle table, uses each
//   factor conjugated and +i where the forward uses -i, and multiplies every
//   output by 1/n exactly once, taken from the constants below.
// - Kernels call nothing, allocate nothing and never test the processor: the
//   registry's instruction-set level decides where they may run.
//
// Adding a SIMD kernel file
// 1. Name it after its set, precision, size and scheme, lower case, in this
//    folder: sse2_f64_size1024_radix4.cc, sse3_f32_size8_radix2.cc,
//    avx2_f32_size16_radix2.cc, avx512_f32_size256_radix8_then2.cc. The prefix
//    alone chooses the compile flags (CMakeLists.txt): sse2_ none (baseline),
//    sse3_ -msse3, avx2_ -mavx2 -mfma, avx512_ -mavx512f (AVX-512 Foundation
//    and the AVX forms it brings, no other subset and no VEX FMA);
//    -ffp-contract=off holds everywhere, so only the fmadd/fmsub intrinsics
//    fuse. Re-run the CMake configure step after adding the file.
// 2. A file of a flagged set (sse3_, avx2_, avx512_) includes only this
//    header, <cstdint>, the intrinsics header and its set's own body headers.
//    Every helper there has internal linkage (anonymous namespace or static):
//    a helper with external or inline linkage compiled with AVX flags could
//    be picked by the linker for baseline callers. For the same reason such a
//    file calls no std:: library template and no std::span member. Load
//    constants inside the functions (no vector-typed object at namespace
//    scope). sse2_ files are baseline code and may use tables.h as well.
// 3. Define the raw kernels in namespace fft::amd64 with lower-case names
//    (forwardSSE3Size8Radix2Complex64) and the RawCodelet or
//    RawIndexedCodelet signature, by hand or with FFT_AMD64_CODELET; forward
//    first, its inverse twin after it. Bodies shared by several files of one
//    set go in a header of that set (sse2_f64.h) with internal linkage.
// 4. Declare them in the set's public header (sse2.h, sse3.h, avx2.h,
//    avx512.h) and publish each as the named CodeletFunc with the adapters of
//    codelet.h (ForwardSSE3Size8Radix2Complex64Asm). Permutation tables come
//    from tables.h.
// 5. Test it with the shared codelet harness (.level = its SIMD level) in a
//    tests/<set>_test.cc listed in CMakeLists.txt; the tree-wide instruction
//    check (tools/isa_check, CTest baseline_isa) holds the file to its flags
//    without further edits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::amd64 {

using fftypes::complex128;
using fftypes::complex64;

// A fixed-size codelet: true after the transform is in dst, false (nothing
// touched) when a length is wrong. A header declares a kernel with the
// function type: `RawCodeletFn<complex128> forwardSSE2Size16Radix2Complex128;`.
template <class T>
using RawCodeletFn = bool(T* dst, std::int64_t dstLen, const T* src, std::int64_t srcLen, const T* twiddle,
                          std::int64_t twiddleLen, T* scratch, std::int64_t scratchLen);
template <class T>
using RawCodelet = RawCodeletFn<T>*;

// A fixed-size codelet that gathers its input through perm: the same, plus the
// table, which must hold at least n entries forming a permutation of 0 … n−1.
template <class T>
using RawIndexedCodeletFn = bool(T* dst, std::int64_t dstLen, const T* src, std::int64_t srcLen, const T* twiddle,
                                 std::int64_t twiddleLen, T* scratch, std::int64_t scratchLen,
                                 const std::int64_t* perm, std::int64_t permLen);
template <class T>
using RawIndexedCodelet = RawIndexedCodeletFn<T>*;

// Define the raw kernel `name` over element type T as a call of body (a
// function or template specialisation with the same parameters), so a kernel
// file can instantiate one shared body per size and direction.
#define FFT_AMD64_CODELET(name, T, ...)                                                               \
  bool name(T* dst, std::int64_t dstLen, const T* src, std::int64_t srcLen, const T* twiddle,       \
            std::int64_t twiddleLen, T* scratch, std::int64_t scratchLen) {                         \
    return __VA_ARGS__(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen);          \
  }
#define FFT_AMD64_INDEXED_CODELET(name, T, ...)                                                         \
  bool name(T* dst, std::int64_t dstLen, const T* src, std::int64_t srcLen, const T* twiddle,         \
            std::int64_t twiddleLen, T* scratch, std::int64_t scratchLen, const std::int64_t* perm,   \
            std::int64_t permLen) {                                                                   \
    return __VA_ARGS__(dst, dstLen, src, srcLen, twiddle, twiddleLen, scratch, scratchLen, perm, permLen); \
  }

namespace {  // internal linkage: every kernel file gets its own copy

// The argument check of every fixed-size codelet of size n.
constexpr bool acceptsFixedSize(std::int64_t n, std::int64_t dstLen, std::int64_t srcLen, std::int64_t twiddleLen,
                                std::int64_t scratchLen) {
  return srcLen == n && dstLen >= n && twiddleLen >= n && scratchLen >= n;
}

}  // namespace

// ---- Package constants ----
// Plain arrays and scalars with internal linkage; kernels load and broadcast
// them. Family constants beyond these live in their family's files.

// 1/n, exact powers of two, for the inverse codelets of size n.
constexpr float one32 = 1.0f;
constexpr float quarter32 = 0x1p-2f;
constexpr float eighth32 = 0x1p-3f;
constexpr float sixteenth32 = 0x1p-4f;
constexpr float thirtySecond32 = 0x1p-5f;
constexpr float sixtyFourth32 = 0x1p-6f;
constexpr float oneTwentyEighth32 = 0x1p-7f;
constexpr float twoFiftySixth32 = 0x1p-8f;
constexpr float fiveHundredTwelfth32 = 0x1p-9f;
constexpr float oneThousandTwentyFourth32 = 0x1p-10f;
constexpr float twoThousandFortyEighth32 = 0x1p-11f;
constexpr float oneFourThousandNinetySixth32 = 0x1p-12f;
constexpr float eightThousandOneHundredThirtySecond32 = 0x1p-13f;
constexpr float oneSixteenThousandThreeHundredEightyFourth32 = 0x1p-14f;
constexpr float oneThirtyTwoThousandSevenHundredSixtyEighth32 = 0x1p-15f;

constexpr double quarter64 = 0x1p-2;
constexpr double eighth64 = 0x1p-3;
constexpr double sixteenth64 = 0x1p-4;
constexpr double thirtySecond64 = 0x1p-5;
constexpr double sixtyFourth64 = 0x1p-6;
constexpr double oneTwentyEighth64 = 0x1p-7;
constexpr double twoFiftySixth64 = 0x1p-8;
constexpr double fiveHundredTwelfth64 = 0x1p-9;
constexpr double oneThousandTwentyFourth64 = 0x1p-10;
constexpr double twoThousandFortyEighth64 = 0x1p-11;
constexpr double oneFourThousandNinetySixth64 = 0x1p-12;
constexpr double eightThousandOneHundredThirtySecond64 = 0x1p-13;
constexpr double oneSixteenThousandThreeHundredEightyFourth64 = 0x1p-14;
constexpr double oneThirtyTwoThousandSevenHundredSixtyEighth64 = 0x1p-15;

// Only the sign bit set.
constexpr float signbit32 = -0.0f;
constexpr double signbit64 = -0.0;

// Exclusive-or masks. Lo/Even: the real lanes, Hi/Odd: the imaginary lanes.
alignas(16) constexpr float maskNegLoPS[4] = {-0.0f, 0.0f, -0.0f, 0.0f};
alignas(16) constexpr float maskNegHiPS[4] = {0.0f, -0.0f, 0.0f, -0.0f};
alignas(16) constexpr double maskNegLoPD[2] = {-0.0, 0.0};
alignas(16) constexpr double maskNegHiPD[2] = {0.0, -0.0};

alignas(32) constexpr float r4NegOdd[8] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
alignas(32) constexpr float r8NegOdd[8] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
alignas(32) constexpr float conjMask384[8] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
alignas(32) constexpr float r4NegEven[8] = {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f};
alignas(32) constexpr float r8NegEven[8] = {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f};
alignas(32) constexpr double r4dNegOdd[4] = {0.0, -0.0, 0.0, -0.0};
alignas(32) constexpr double r8dNegOdd[4] = {0.0, -0.0, 0.0, -0.0};
alignas(32) constexpr double conjMask384f64[4] = {0.0, -0.0, 0.0, -0.0};
alignas(32) constexpr double r4dNegEven[4] = {-0.0, 0.0, -0.0, 0.0};
alignas(32) constexpr double r8dNegEven[4] = {-0.0, 0.0, -0.0, 0.0};

alignas(64) constexpr float r8zNegOdd[16] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f,
                                             0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
alignas(64) constexpr float r8zNegEven[16] = {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f,
                                              -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f};
alignas(64) constexpr double r8eNegOdd[8] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};
alignas(64) constexpr double r8eNegEven[8] = {-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0};

// 1/√2 rounded to the element precision (bits 0x3F3504F3 and
// 0x3FE6A09E667F3BCD).
constexpr float r8Root2f32 = 0x1.6a09e6p-1f;
constexpr float r8zRoot2f32 = 0x1.6a09e6p-1f;
constexpr double r8Root2f64 = 0x1.6a09e667f3bcdp-1;
constexpr double r8eRoot2f64 = 0x1.6a09e667f3bcdp-1;

// Radix-3 factors of the size-384 steps: −1/2 and √3/2 rounded to float32
// (bits 0x3F5DB3D7).
constexpr float r3Half384 = -0.5f;
constexpr float r3Sqrt3Half384 = 0x1.bb67aep-1f;

// ---- Tables of the AVX-512 complex64 radix-8-then-2 and size-64 codelets ----
// W_m^k is the float64 pair (cos(−2πk/m), sin(−2πk/m)) rounded to float32,
// evaluated at compile time: W^0 has imaginary part −0.0 and W_m^(m/4) real
// part 6.123234e-17. A kernel loads from the member v.

template <class T, std::size_t N>
struct ConstTable {
  T v[N];
};

namespace {

constexpr complex64 unitRoot(std::int64_t k, std::int64_t m) {
  constexpr double pi = 3.141592653589793;
  const double angle = -2 * pi * static_cast<double>(k) / static_cast<double>(m);
  return {static_cast<float>(__builtin_cos(angle)), static_cast<float>(__builtin_sin(angle))};
}

// W_m^k for k = 0 … m/2 − 1.
template <std::size_t M>
constexpr ConstTable<complex64, M / 2> halfRoots() {
  ConstTable<complex64, M / 2> t{};
  for (std::size_t k = 0; k < M / 2; ++k) t.v[k] = unitRoot(static_cast<std::int64_t>(k), M);
  return t;
}

constexpr ConstTable<complex64, 8> radix8W8() {
  ConstTable<complex64, 8> t{};
  for (int k = 0; k < 4; ++k) {
    t.v[k] = {1.0f, 0.0f};
    t.v[4 + k] = unitRoot(k, 8);
  }
  return t;
}

// Seven blocks, m = 1 … 7: eight pairs (c, c) with c = re W_64^(m·k),
// k = 0 … 7, then eight pairs (s, s) with s = im W_64^(m·k).
constexpr ConstTable<float, 224> size64CrossTwiddles() {
  ConstTable<float, 224> t{};
  for (int m = 1; m <= 7; ++m) {
    float* block = t.v + 32 * (m - 1);
    for (int k = 0; k < 8; ++k) {
      const complex64 w = unitRoot(m * k, 64);
      block[2 * k] = block[2 * k + 1] = w.re;
      block[16 + 2 * k] = block[16 + 2 * k + 1] = w.im;
    }
  }
  return t;
}

}  // namespace

alignas(64) constexpr ConstTable<complex64, 8> avx512f32Radix8W4 = {
    {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}}};
alignas(64) constexpr ConstTable<complex64, 8> avx512f32Radix8W8 = radix8W8();
alignas(64) constexpr ConstTable<complex64, 8> avx512f32Radix8W16 = halfRoots<16>();
alignas(64) constexpr ConstTable<complex64, 16> avx512f32Radix8W32 = halfRoots<32>();
alignas(64) constexpr ConstTable<complex64, 32> avx512f32Radix8W64 = halfRoots<64>();
alignas(64) constexpr ConstTable<complex64, 64> avx512f32Radix8W128 = halfRoots<128>();

// 64-bit lane indices of a two-register permutation.
alignas(64) constexpr std::int64_t avx512F32Size64TransIdx[16] = {0, 1, 8, 9, 4, 5, 12, 13,
                                                                  2, 3, 10, 11, 6, 7, 14, 15};
alignas(64) constexpr ConstTable<float, 224> avx512F32Size64CrossTw = size64CrossTwiddles();

}  // namespace fft::amd64
