/*
 * Checks the table filled by Init: the first rows, closed-form entries of rows 23 and 24, zeros
 * above each degree, each row evaluated at cos(theta) against cos(n theta), and that repeated Init
 * calls change nothing. Each test calls Init first, because the table reads as all zeros until
 * then.
 */
#include "dsp/effects/chebyshev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dsp::effects {
namespace {

// Copies the first count coefficients of row n, so a row prefix compares with one EXPECT_EQ; count
// must not exceed kChebyshevOrders.
std::vector<double> row(int n, int count) {
  const auto& r = ChebyshevPowerBasis()[n];
  return std::vector<double>(r.begin(), r.begin() + count);
}

TEST(ChebyshevPowerBasis, RowsAfterInit) {
  Init();
  EXPECT_EQ(row(0, 3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(row(1, 3), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(row(2, 4), (std::vector<double>{-1, 0, 2, 0}));
  EXPECT_EQ(row(3, 5), (std::vector<double>{0, -3, 0, 4, 0}));
  EXPECT_EQ(row(4, 6), (std::vector<double>{1, 0, -8, 0, 8, 0}));
  // The leading coefficient doubles from row to row starting at T_1 = x, so T_24 leads with 2^23 =
  // 8388608.
  EXPECT_EQ(ChebyshevPowerBasis()[24][24], 8388608);
  EXPECT_EQ(ChebyshevPowerBasis()[24][0], 1);
  EXPECT_EQ(ChebyshevPowerBasis()[24][2], -288);  // -n^2 / 2 for even n
  EXPECT_EQ(ChebyshevPowerBasis()[23][1], -23);   // (-1)^((n-1)/2) n for odd n
  // Above the degree every entry is zero.
  for (int n = 0; n < kChebyshevOrders; ++n) {
    for (int k = n + 1; k < kChebyshevOrders; ++k) EXPECT_EQ(ChebyshevPowerBasis()[n][k], 0) << n << "," << k;
  }
}

TEST(ChebyshevPowerBasis, RowsEvaluateToCosNTheta) {
  Init();
  for (int n = 0; n < kChebyshevOrders; ++n) {
    for (double theta : {0.0, 0.3, 1.1, 2.0, 3.0}) {
      const double x = std::cos(theta);
      // power runs through x^0, x^1, ... x^n alongside the coefficient index k.
      double sum = 0, power = 1;
      for (int k = 0; k <= n; ++k) {
        sum += ChebyshevPowerBasis()[n][k] * power;
        power *= x;
      }
      // Large alternating coefficients cost precision at high orders.
      EXPECT_NEAR(sum, std::cos(n * theta), 1e-6) << "n=" << n << " theta=" << theta;
    }
  }
}

TEST(ChebyshevPowerBasis, InitIsIdempotent) {
  Init();
  const ChebyshevTable before = ChebyshevPowerBasis();
  Init();
  Init();
  EXPECT_EQ(ChebyshevPowerBasis(), before);
}

}  // namespace
}  // namespace dsp::effects
