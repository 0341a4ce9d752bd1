/*
 * Checks ComputeTwiddleFactors for both complex precisions. Each entry must lie within one unit in
 * the last place of a long-double cosine and sine taken at the same double-precision angle. Entry
 * 0 must keep a negative-zero imaginary part, the quarter-turn entry must keep its rounding
 * residue, and sizes below one must give an empty table. Ulp gives the tolerance, and
 * ExpectNearReference applies it to every entry of one size.
 */
#include "fft/internal/math/twiddle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace fft::math {
namespace {

// One unit in the last place of the type at |v|.
template <class F>
long double Ulp(long double v) {
  // The gap from |v|, rounded to F, up to the next larger F. For float at 1.0 that gap is 2^−23.
  const F a = static_cast<F>(std::fabs(v));
  return static_cast<long double>(std::nextafter(a, std::numeric_limits<F>::infinity())) - a;
}

// Every part within one unit in the last place of a long-double evaluation
// at the same double-precision angle.
template <class T, class F>
void ExpectNearReference(std::int64_t n) {
  const std::vector<T> w = ComputeTwiddleFactors<T>(n);
  ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    // The angle is formed as the table forms it, product before division, so only the cos and sin
    // evaluations differ from the table's.
    const double theta = (static_cast<double>(k) * -6.283185307179586) / static_cast<double>(n);
    const long double c = std::cos(static_cast<long double>(theta));
    const long double s = std::sin(static_cast<long double>(theta));
    const T& got = w[static_cast<std::size_t>(k)];
    EXPECT_LE(std::fabs(static_cast<long double>(got.re) - c), Ulp<F>(c)) << "n=" << n << " k=" << k;
    EXPECT_LE(std::fabs(static_cast<long double>(got.im) - s), Ulp<F>(s)) << "n=" << n << " k=" << k;
  }
}

TEST(ComputeTwiddleFactorsTest, WithinOneUlpOfLongDoubleReference) {
  for (std::int64_t n : {1, 2, 3, 4, 5, 7, 8, 12, 16, 100, 384, 1000, 4096}) {
    ExpectNearReference<complex128, double>(n);
    ExpectNearReference<complex64, float>(n);
  }
}

// At k = 0, θ = (0·c)/n is −0.0 because c is negative, and sin(−0) is −0. EXPECT_EQ cannot tell −0
// from +0, so signbit is checked as well.
TEST(ComputeTwiddleFactorsTest, EntryZeroIsOneWithNegativeZeroImaginary) {
  for (std::int64_t n : {1, 2, 3, 16, 1024}) {
    const auto d = ComputeTwiddleFactors<complex128>(n);
    EXPECT_EQ(d[0].re, 1.0);
    EXPECT_EQ(d[0].im, 0.0);
    EXPECT_TRUE(std::signbit(d[0].im)) << n;
    const auto f = ComputeTwiddleFactors<complex64>(n);
    EXPECT_EQ(f[0].re, 1.0f);
    EXPECT_TRUE(std::signbit(f[0].im)) << n;
  }
  EXPECT_EQ(ComputeTwiddleFactors<complex128>(1).size(), 1u);
}

// At n = 4 and k = 1, θ is −π/2 rounded to a double, whose cosine is not exactly zero. The table
// keeps that value rather than forcing 0.
TEST(ComputeTwiddleFactorsTest, QuarterTurnIsNotSpecialCased) {
  const auto w = ComputeTwiddleFactors<complex128>(4);
  EXPECT_NE(w[1].re, 0.0);
  EXPECT_NEAR(w[1].re, 6.1e-17, 0.1e-17);
  EXPECT_EQ(w[1].im, -1.0);
  EXPECT_EQ(w[2].re, -1.0);
}

TEST(ComputeTwiddleFactorsTest, NoTableBelowOne) {
  EXPECT_TRUE(ComputeTwiddleFactors<complex64>(0).empty());
  EXPECT_TRUE(ComputeTwiddleFactors<complex128>(-5).empty());
}

}  // namespace
}  // namespace fft::math
