#include "dsp/interp/hermite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dsp/interp/hermite_sse2.h"

namespace dsp::interp {
namespace {

struct Case {
  double t, xm1, x0, x1, x2, want;
};

TEST(Hermite4, ExactValues) {
  const Case cases[] = {
      // The end points give the inner samples.
      {0, 3, -2, 7, 11, -2},
      {1, 3, -2, 7, 11, 7},
      // Straight lines and parabolas are reproduced: samples of k and k*k at k = -1..2.
      {0.25, -1, 0, 1, 2, 0.25},
      {0.75, -1, 0, 1, 2, 0.75},
      {0.5, 1, 0, 1, 4, 0.25},
      {0.25, 1, 0, 1, 4, 0.0625},
      // A lone spike at x0 (the delay line's impulse response): the curve
      // 1 - 2.5 t^2 + 1.5 t^3.
      {0.5, 0, 1, 0, 0, 0.5625},
      // A lone spike at x2: 0.5 (t^3 - t^2).
      {0.5, 0, 0, 0, 1, -0.0625},
      // Constant input stays constant.
      {0.37, 0.125, 0.125, 0.125, 0.125, 0.125},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hermite4(c.t, c.xm1, c.x0, c.x1, c.x2), c.want)
        << "t=" << c.t << " samples " << c.xm1 << " " << c.x0 << " " << c.x1 << " " << c.x2;
  }
}

TEST(Hermite4, MidpointIsTheFourTapHalfBandFilter) {
  // At t = 0.5 the polynomial is (-xm1 + 9 x0 + 9 x1 - x2) / 16.
  const double xm1 = 0.31, x0 = -0.77, x1 = 0.58, x2 = 0.12;
  EXPECT_NEAR(Hermite4(0.5, xm1, x0, x1, x2), (-xm1 + 9 * x0 + 9 * x1 - x2) / 16, 1e-15);
}

TEST(Hermite4Pair, EachLaneMatchesHermite4BitForBit) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> sample(-1.0, 1.0), fraction(0.0, 1.0);
  for (int k = 0; k < 100000; ++k) {
    double t[2], xm1[2], x0[2], x1[2], x2[2];
    for (int lane = 0; lane < 2; ++lane) {
      // Fractions as the delay line makes them: 32-bit values, 0 and 1 included.
      t[lane] = k % 97 == 0 ? 0.0 : k % 89 == 0 ? 1.0 : static_cast<float>(fraction(rng));
      xm1[lane] = static_cast<float>(sample(rng));
      x0[lane] = static_cast<float>(sample(rng));
      x1[lane] = static_cast<float>(sample(rng));
      x2[lane] = static_cast<float>(sample(rng));
    }
    double got[2];
    _mm_storeu_pd(got, Hermite4Pair(_mm_loadu_pd(t), _mm_loadu_pd(xm1), _mm_loadu_pd(x0),
                                    _mm_loadu_pd(x1), _mm_loadu_pd(x2)));
    for (int lane = 0; lane < 2; ++lane) {
      const double want = Hermite4(t[lane], xm1[lane], x0[lane], x1[lane], x2[lane]);
      ASSERT_EQ(std::memcmp(&got[lane], &want, sizeof want), 0) << "case " << k << " lane " << lane;
    }
  }
}

}  // namespace
}  // namespace dsp::interp
