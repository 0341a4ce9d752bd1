/*
 * Unit tests for the generic biquad kernel: an empty block keeps its state, known responses of
 * delays, an integrator and second-order feedback, a split block matching the whole block bit for
 * bit, separate rounding of each multiply and add, and an unstable section running to non-finite
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/filter/biquad/internal/arch/generic/biquad.h"

namespace dsp::filter::biquad::generic {
namespace {

using registry::Coefficients;
using Vec = std::vector<double>;

TEST(GenericBiquad, EmptyBlockReturnsTheGivenState) {
  Vec empty;
  // Nonzero coefficients would alter the state if any sample were processed, so an unchanged
  // return shows none was.
  const auto [d0, d1] = processBlock(Coefficients{1, 2, 3, 4, 5}, 0.25, -7, empty);
  EXPECT_EQ(d0, 0.25);
  EXPECT_EQ(d1, -7);
}

TEST(GenericBiquad, KnownResponses) {
  struct Case {
    const char* name;
    Coefficients c;
    Vec in;
    Vec want;
    double wantD0;
    double wantD1;
  };
  // The cases fit y[n] = B0 x[n] + B1 x[n-1] + B2 x[n-2] - A1 y[n-1] - A2 y[n-2] with the
  // coefficients in that order. In the feedback case the last output 0.25 leaves d1 = -0.5 * 0.25
  // = -0.125 and d0 = 0.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 0}, {1, -2, 3.5}, {1, -2, 3.5}, 0, 0},
      {"one-sample delay", {0, 1, 0, 0, 0}, {1, -2, 3.5}, {0, 1, -2}, 3.5, 0},
      {"two-sample delay", {0, 0, 1, 0, 0}, {1, -2, 3.5, 4}, {0, 0, 1, -2}, 3.5, 4},
      {"integrator", {1, 0, 0, -1, 0}, {1, 1, 1}, {1, 2, 3}, 3, 0},
      // y[n] = x[n] - 0.5 y[n-2]: the A2 path feeds back through d1 then d0.
      {"second-order feedback", {1, 0, 0, 0, 0.5}, {1, 0, 0, 0, 0}, {1, 0, -0.5, 0, 0.25},
       0, -0.125},
  };
  for (const Case& c : cases) {
    Vec buf = c.in;
    const auto [d0, d1] = processBlock(c.c, 0, 0, buf);
    EXPECT_EQ(buf, c.want) << c.name;
    EXPECT_EQ(d0, c.wantD0) << c.name;
    EXPECT_EQ(d1, c.wantD1) << c.name;
  }
}

TEST(GenericBiquad, StateCarriesAcrossCalls) {
  const Coefficients c{0.2, 0.3, 0.1, -0.4, 0.15};
  Vec whole(10), first(4), second(6);
  // Mixed signs and growing sizes, so a state handed over wrongly would show in the outputs.
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = (i % 3 == 0 ? 1.0 : -0.5) * (1.0 + i);
  std::copy(whole.begin(), whole.begin() + 4, first.begin());
  std::copy(whole.begin() + 4, whole.end(), second.begin());
  // A nonzero starting state checks that the given state is used rather than zero.
  const auto [w0, w1] = processBlock(c, 0.1, -0.2, whole);
  const auto [f0, f1] = processBlock(c, 0.1, -0.2, first);
  const auto [s0, s1] = processBlock(c, f0, f1, second);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(std::bit_cast<uint64_t>(first[i]), std::bit_cast<uint64_t>(whole[i]));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(std::bit_cast<uint64_t>(second[i]), std::bit_cast<uint64_t>(whole[4 + i]));
  EXPECT_EQ(std::bit_cast<uint64_t>(s0), std::bit_cast<uint64_t>(w0));
  EXPECT_EQ(std::bit_cast<uint64_t>(s1), std::bit_cast<uint64_t>(w1));
}

TEST(GenericBiquad, RoundsEachOperationSeparately) {
  // y = (B0*x) + d0 with B0*x = 1 - 2^-60 rounded to 1 before adding -1: a
  // fused multiply-add would keep -2^-60.
  const double e = std::ldexp(1.0, -30);
  Vec buf = {1 - e};
  processBlock(Coefficients{1 + e, 0, 0, 0, 0}, -1, 0, buf);
  // 1 + -1 rounds to +0, and the bit comparison rejects -2^-60 as well as -0.
  EXPECT_EQ(std::bit_cast<uint64_t>(buf[0]), std::bit_cast<uint64_t>(0.0));
}

TEST(GenericBiquad, UnstableSectionGrowsWithoutFault) {
  Vec buf(2000, 0.0);
  buf[0] = 1;
  // An impulse through y[n] = x[n] + 2 y[n-1] gives 2^n, so buf[10] = 1024; doubles overflow near
  // sample 1024, well inside the 2000 samples.
  processBlock(Coefficients{1, 0, 0, -2, 0}, 0, 0, buf);  // pole at z = 2
  EXPECT_EQ(buf[10], 1024);
  // Past the overflow the zero coefficients meet infinities and give NaNs.
  EXPECT_FALSE(std::isfinite(buf.back()));
}

}  // namespace
}  // namespace dsp::filter::biquad::generic
