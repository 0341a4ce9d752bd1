#include "dsp/interp/hermite.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dsp::interp
