// Conformance suite for the "sse2" and "avx2" biquad kernels against the
// generic one. Included by exactly one test file per kernel, which
// instantiates it with the kernel's name and function.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "dsp/filter/biquad/internal/arch/generic/biquad.h"
#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::conformance {

using registry::Coefficients;

struct KernelSpec {
  const char* name;  // registered entry name
  registry::ProcessBlockFn processBlock;
};

inline std::string PrintKernel(const ::testing::TestParamInfo<KernelSpec>& info) {
  return info.param.name;
}

inline uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

class BiquadConformance : public ::testing::TestWithParam<KernelSpec> {
 protected:
  registry::BlockState processBlock(Coefficients c, double d0, double d1,
                                    std::span<double> buf) const {
    return GetParam().processBlock(c, d0, d1, buf);
  }
};

// Every length from 0 to 9 covers each tail of the unrolled loops; 1000
// a long run. Scalar code on every processor, so nothing is skipped.
TEST_P(BiquadConformance, MatchesGenericBitForBit) {
  const Coefficients sections[] = {
      {0.2929, 0.5858, 0.2929, -1.1e-16, 0.1716},  // low-pass
      {1.02, -1.9, 0.9, -1.9, 0.92},               // peaking, poles near the unit circle
      {1, 0, 0, -2.5, 1.3},                        // unstable: runs to inf/NaN
  };
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> dist(-1, 1);
  for (const Coefficients& c : sections) {
    for (size_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}) {
      std::vector<double> in(n);
      for (double& v : in) v = dist(rng);
      std::vector<double> got = in, want = in;
      const auto [g0, g1] = processBlock(c, 0.3, -0.1, got);
      const auto [w0, w1] = generic::processBlock(c, 0.3, -0.1, want);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(bits(got[i]), bits(want[i])) << "n=" << n << " i=" << i;
      }
      EXPECT_EQ(bits(g0), bits(w0)) << "n=" << n;
      EXPECT_EQ(bits(g1), bits(w1)) << "n=" << n;
    }
  }
}

TEST_P(BiquadConformance, SplitBlockEqualsWholeBlock) {
  const Coefficients c{0.2, 0.3, 0.1, -0.4, 0.15};
  std::vector<double> whole(10);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = std::sin(0.7 * static_cast<double>(i));
  std::vector<double> a(whole.begin(), whole.begin() + 4), b(whole.begin() + 4, whole.end());
  const auto [w0, w1] = processBlock(c, 0, 0, whole);
  const auto [a0, a1] = processBlock(c, 0, 0, a);
  const auto [b0, b1] = processBlock(c, a0, a1, b);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bits(a[i]), bits(whole[i]));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(bits(b[i]), bits(whole[4 + i]));
  EXPECT_EQ(bits(b0), bits(w0));
  EXPECT_EQ(bits(b1), bits(w1));
}

TEST_P(BiquadConformance, IntegratorAndEmptyBlock) {
  std::vector<double> buf = {1, 1, 1};
  const auto [d0, d1] = processBlock(Coefficients{1, 0, 0, -1, 0}, 0, 0, buf);
  EXPECT_EQ(buf, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(d0, 3);
  EXPECT_EQ(d1, 0);
  std::vector<double> empty;
  const auto [e0, e1] = processBlock(Coefficients{1, 1, 1, 1, 1}, 5, 6, empty);
  EXPECT_EQ(e0, 5);
  EXPECT_EQ(e1, 6);
}

}  // namespace dsp::filter::biquad::conformance
