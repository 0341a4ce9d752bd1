/*
 * Checks that the complex helpers give bit-fixed results: exact products, separate rounding of
 * each real product, special values through the written-out formula, conjugation with a signed
 * zero, and rounding from double in ComplexFromFloat64.
 */
#include "fft/internal/math/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace fft::math {
namespace {

TEST(MulComplexTest, ProductOfExactValues) {
  // (1.5 − 2i)(0.5 + 4i) gives 0.75 + 8 = 8.75 and 6 − 1 = 5.
  const complex64 p = MulComplex64({1.5f, -2.0f}, {0.5f, 4.0f});
  EXPECT_EQ(p.re, 1.5f * 0.5f + 8.0f);
  EXPECT_EQ(p.im, 6.0f - 1.0f);
  const complex128 q = MulComplex128({3.0, 1.0}, {-2.0, 0.25});
  EXPECT_EQ(q.re, -6.25);
  EXPECT_EQ(q.im, 0.75 - 2.0);
}

// A fused multiply-add would keep the low bits of one product and leave a
// residue where the separately rounded products cancel exactly.
TEST(MulComplexTest, ProductsRoundedSeparately) {
  // volatile keeps the value from being folded at compile time; re = x·x − x·x is exactly 0 only
  // when both products are rounded alike.
  volatile double xd = 1.0 + 0x1p-30;
  const complex128 a{xd, xd};
  const complex128 q = MulComplex128(a, a);
  EXPECT_EQ(q.re, 0.0);

  volatile float xf = 1.0f + 0x1p-13f;
  const complex64 b{xf, xf};
  const complex64 p = MulComplex64(b, b);
  EXPECT_EQ(p.re, 0.0f);
}

TEST(MulComplexTest, InfinityPropagatesAsWrittenOut) {
  const double inf = std::numeric_limits<double>::infinity();
  // (inf + 0i)·(1 + 0i): re = inf·1 − 0·0, im = inf·0 + 0·1 = NaN.
  const complex128 q = MulComplex128({inf, 0.0}, {1.0, 0.0});
  EXPECT_EQ(q.re, inf);
  EXPECT_TRUE(std::isnan(q.im));
}

TEST(ConjTest, FlipsImaginarySign) {
  EXPECT_EQ(Conj(complex64{1.0f, 2.0f}), (complex64{1.0f, -2.0f}));
  const complex128 z = Conj(complex128{-1.0, 0.0});
  EXPECT_EQ(z.re, -1.0);
  // Negating 0.0 gives −0.0, which compares equal to zero, so signbit is needed.
  EXPECT_TRUE(std::signbit(z.im));
}

struct NotComplex {};

TEST(ComplexFromFloat64Test, RoundsToElementPrecision) {
  const double third = 1.0 / 3.0;
  const complex64 f = ComplexFromFloat64<complex64>(third, -third);
  EXPECT_EQ(f.re, static_cast<float>(third));
  EXPECT_EQ(f.im, -static_cast<float>(third));
  const complex128 d = ComplexFromFloat64<complex128>(third, -third);
  EXPECT_EQ(d.re, third);
  EXPECT_EQ(d.im, -third);
}

TEST(ComplexFromFloat64Test, OtherElementTypeFaults) {
  try {
    ComplexFromFloat64<NotComplex>(1.0, 0.0);
    FAIL() << "no fault";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "quelda: unsupported complex type");
  }
}

}  // namespace
}  // namespace fft::math
