#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/array_kernels.h"
#include "fft/internal/fft/array_kernels.h"
#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;

// Lengths 0 to 9 cover the empty call, tails without a full vector and every
// tail length after one or two vectors; 1001 a long main loop with a tail.
const std::int64_t kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1001};
constexpr std::size_t kPad = 3;  // checked entries past the kernel's length

template <class T>
T marker() {
  const ct::RealOf<T> v = 12345.0f;
  return {v, -v};
}

// n random values followed by kPad markers, so a write past n shows.
template <class T>
std::vector<T> padded(std::int64_t n, std::uint64_t seed) {
  std::vector<T> v = ct::MakeSignal<T>(ct::Signal::Random, n, seed);
  v.insert(v.end(), kPad, marker<T>());
  return v;
}

// The scalar model of the complex multiply: the first `fused` values by the
// fused form, the rest with every product rounded.
template <class T>
T mulModel(T a, T b, bool fused) {
  if (fused) {
    const auto pRe = b.im * a.im;
    const auto pIm = b.re * a.im;
    return {std::fma(b.re, a.re, -pRe), std::fma(b.im, a.re, pIm)};
  }
  const auto rr = b.re * a.re, ii = b.im * a.im, ir = b.im * a.re, ri = b.re * a.im;
  return {rr - ii, ir + ri};
}

template <class T>
using MulFn = void (*)(std::span<T>, std::span<const T>);

// The first n − n mod width values are fused; the rest too when fusedTail.
template <class T>
void checkMultiply(MulFn<T> mul, std::int64_t width, bool fusedTail) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  bool fusionVisible = false;
  for (std::int64_t n : kLengths) {
    std::vector<T> dst = padded<T>(n, 3 + static_cast<std::uint64_t>(n));
    const std::vector<T> src = ct::MakeSignal<T>(ct::Signal::Random, n, 100 + static_cast<std::uint64_t>(n));
    std::vector<T> want = dst;
    const std::int64_t fusedCount = fusedTail ? n : n - n % width;
    for (std::int64_t i = 0; i < n; ++i) {
      want[i] = mulModel(dst[i], src[i], i < fusedCount);
      const T other = mulModel(dst[i], src[i], i >= fusedCount);
      fusionVisible |= !ct::SameBits<T>(std::span<const T>(&want[i], 1), std::span<const T>(&other, 1));
    }
    mul(std::span<T>(dst).first(n), src);
    ct::ExpectSameBits<T>(dst, want, "length " + std::to_string(n));
  }
  // The model's two forms differ somewhere, so the test tells them apart.
  EXPECT_TRUE(fusionVisible);
}

TEST(ComplexMulArrayInPlaceAVX2, Complex64MatchesTheModel) {
  checkMultiply<complex64>(ComplexMulArrayInPlaceComplex64AVX2Asm, 4, false);
}

TEST(ComplexMulArrayInPlaceAVX2, Complex128MatchesTheModel) {
  checkMultiply<complex128>(ComplexMulArrayInPlaceComplex128AVX2Asm, 2, true);
}

TEST(ComplexMulArrayInPlaceAVX2, LongerSourceIsReadOnlyUpToDst) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  std::vector<complex64> dst = ct::MakeSignal<complex64>(ct::Signal::Random, 6, 1);
  std::vector<complex64> src = ct::MakeSignal<complex64>(ct::Signal::Random, 6, 2);
  std::vector<complex64> want = dst;
  ComplexMulArrayInPlaceComplex64AVX2Asm(want, src);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  src.push_back({nan, nan});
  ComplexMulArrayInPlaceComplex64AVX2Asm(dst, src);
  ct::ExpectSameBits<complex64>(dst, want, "source one longer");
}

// The text of the std::out_of_range that fn(dst, src) raises; empty for none.
template <class T>
std::string rangeFault(void (*fn)(std::span<T>, std::span<const T>), std::span<T> dst, std::span<const T> src) {
  try {
    fn(dst, src);
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "";
}

// A source shorter than dst is the engine's portable range fault, raised
// before anything is written; the processor's features do not matter.
template <class T>
void checkShortSource(void (*simd)(std::span<T>, std::span<const T>),
                      void (*engine)(std::span<T>, std::span<const T>)) {
  for (std::int64_t n : {1, 5, 9}) {
    std::vector<T> dst = ct::MakeSignal<T>(ct::Signal::Random, n, 1);
    const std::vector<T> before = dst;
    const std::vector<T> src(static_cast<std::size_t>(n - 1), T{1, 1});
    const std::string fault = rangeFault<T>(simd, dst, src);
    EXPECT_EQ(fault, "index out of range [" + std::to_string(n - 1) + "] with length " + std::to_string(n - 1));
    ct::ExpectSameBits<T>(dst, before, "dst after the fault");
    EXPECT_EQ(fault, rangeFault<T>(engine, dst, src)) << "n = " << n;
  }
}

TEST(ComplexMulArrayInPlaceAVX2, ShortSourceFaultsAsThePortableLoop) {
  checkShortSource<complex64>(ComplexMulArrayInPlaceComplex64AVX2Asm, fft::ComplexMulArrayInPlaceComplex64);
  checkShortSource<complex128>(ComplexMulArrayInPlaceComplex128AVX2Asm, fft::ComplexMulArrayInPlaceComplex128);
}

template <class T>
using ScaleFn = void (*)(std::span<T>, ct::RealOf<T>);

template <class T>
void checkScale(ScaleFn<T> scale, fftypes::SIMDLevel level) {
  FFT_SKIP_UNLESS_SUPPORTED(level);
  using R = ct::RealOf<T>;
  const R inf = std::numeric_limits<R>::infinity();
  const R nan = std::numeric_limits<R>::quiet_NaN();
  for (R factor : {R(0.375), R(-3), R(0), inf, nan}) {
    for (std::int64_t n : kLengths) {
      std::vector<T> dst = padded<T>(n, 7 + static_cast<std::uint64_t>(n));
      if (n > 0) dst[0] = {0, 2};       // 0·∞ = NaN in the real part only
      if (n > 2) dst[2] = {1.5f, inf};  // an infinite part leaves the other alone
      std::vector<T> want = dst;
      for (std::int64_t i = 0; i < n; ++i) want[i] = {want[i].re * factor, want[i].im * factor};
      scale(std::span<T>(dst).first(n), factor);
      ct::ExpectSameBits<T>(dst, want, "length " + std::to_string(n) + ", scale " + std::to_string(factor));
    }
  }
  // The infinite scale spelled out.
  std::vector<T> v = {{0, 2}, {1.5f, inf}, {-0.0f, -1}, {4, 0}, {-1, 1}};
  scale(v, inf);
  EXPECT_TRUE(std::isnan(v[0].re));
  EXPECT_EQ(v[0].im, inf);
  EXPECT_EQ(v[1].re, inf);
  EXPECT_EQ(v[1].im, inf);
  EXPECT_TRUE(std::isnan(v[2].re));
  EXPECT_EQ(v[2].im, -inf);
  EXPECT_EQ(v[3].re, inf);
  EXPECT_TRUE(std::isnan(v[3].im));
  EXPECT_EQ(v[4].re, -inf);
  EXPECT_EQ(v[4].im, inf);
}

TEST(ScaleAVX2, Complex64) { checkScale<complex64>(ScaleComplex64AVX2Asm, fftypes::SIMDAVX2); }
TEST(ScaleAVX2, Complex128) { checkScale<complex128>(ScaleComplex128AVX2Asm, fftypes::SIMDAVX2); }
TEST(ScaleSSE2, Complex64) { checkScale<complex64>(ScaleComplex64SSE2Asm, fftypes::SIMDSSE2); }
TEST(ScaleSSE2, Complex128) { checkScale<complex128>(ScaleComplex128SSE2Asm, fftypes::SIMDSSE2); }

}  // namespace
}  // namespace fft::amd64
