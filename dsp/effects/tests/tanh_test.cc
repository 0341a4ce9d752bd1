/*
 * Tests the scalar and block tanh approximations: bit patterns at edge inputs, the widened
 * constants, bit-for-bit agreement with an independently written model, closeness to std::tanh
 * with saturation from 9.02, and block output equal to the scalar form for every tail length and
 * in place.
 */
#include "dsp/effects/tanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace dsp::effects {
namespace {

// Floats compare by bit pattern, so a -0 against +0, a changed NaN payload or a last-bit
// difference each count as a mismatch.
uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// The approximation written out with library rounding and scaling, as an
// independent check of the inline forms in the production code.
float model(float x) {
  const double v = x;
  if (std::isnan(v)) return x;
  if (std::fabs(v) >= 32) return std::signbit(x) ? -1.0f : 1.0f;
  // The literals equal the widened constants checked in ConstantsAreThe32BitValues, so the model
  // does not share the production names.
  const double e = static_cast<float>(v * 2.885390043258667);
  // nearbyint rounds in the current mode, round to nearest even by default, which matches the SSE
  // conversion in RoundHalfEven at ties.
  const double n = std::nearbyint(e);
  const double f = e - n;
  const double q = ((((0.0096054058521986 * f + 0.05595384165644646) * f + 0.24023962020874023) * f +
                     0.6931183338165283) *
                        f +
                    1);
  // ldexp stands in for the bit-built Pow2; with |n| below about 93 the scaling is exact.
  const double p = static_cast<float>(std::ldexp(q, static_cast<int>(n)));
  return static_cast<float>((p - 1) / (p + 1));
}

TEST(OrvelContinuousTanh4, EdgeValues) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, want;
  };
  // -0 gives +0: e = -0, n = 0, q = 1, so p = 1 and (1 - 1) / 2 is +0. 9.02 rounds to exactly 1
  // well below the threshold of 32.
  const Case cases[] = {
      {0.0f, 0.0f}, {-0.0f, 0.0f}, {32.0f, 1.0f}, {-32.0f, -1.0f}, {inf, 1.0f},
      {-inf, -1.0f}, {1e30f, 1.0f}, {-1e30f, -1.0f}, {9.02f, 1.0f}, {-9.02f, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bitsOf(OrvelContinuousTanh4(c.x)), bitsOf(c.want)) << c.x;
  }
  EXPECT_TRUE(std::isnan(OrvelContinuousTanh4(std::numeric_limits<float>::quiet_NaN())));
  // NaN passes through with its payload and sign.
  const float payload = -std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(bitsOf(OrvelContinuousTanh4(payload)), bitsOf(payload));
}

TEST(OrvelContinuousTanh4, ConstantsAreThe32BitValues) {
  EXPECT_EQ(tanhdetail::kTwoOverLn2, 2.885390043258667);
  EXPECT_EQ(tanhdetail::kC1, 0.6931183338165283);
  EXPECT_EQ(tanhdetail::kC2, 0.24023962020874023);
  EXPECT_EQ(tanhdetail::kC3, 0.05595384165644646);
  EXPECT_EQ(tanhdetail::kC4, 0.0096054058521986);
}

TEST(OrvelContinuousTanh4, MatchesTheModelBitForBit) {
  int mismatches = 0;
  auto check = [&](float x) {
    const float got = OrvelContinuousTanh4(x), want = model(x);
    // Only the first five mismatches are printed; the count still covers all of them.
    if (bitsOf(got) != bitsOf(want) && ++mismatches <= 5) {
      ADD_FAILURE() << "x=" << x << " got " << got << " want " << want;
    }
  };
  // A fine grid over the whole unsaturated range, including the ties of the
  // exponent split (e = k + 0.5 falls on this grid for many k).
  for (int k = -33 * 4096; k <= 33 * 4096; ++k) check(static_cast<float>(k) / 4096);
  // A fixed seed keeps the inputs reproducible. The narrow range probes inputs near zero, where p
  // is close to 1 and p - 1 cancels most digits.
  std::mt19937 rng(42);
  // The wide range reaches past 32, so saturated inputs are checked too.
  std::uniform_real_distribution<float> wide(-40.0f, 40.0f);
  std::uniform_real_distribution<float> narrow(-1e-3f, 1e-3f);
  for (int k = 0; k < 100000; ++k) {
    check(wide(rng));
    check(narrow(rng));
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(OrvelContinuousTanh4, CloseToTanhAndSaturatesFrom9_02) {
  double worst = 0;
  bool odd = true;
  // A step of 1/8192 from -32 to 32.
  for (int k = -32 * 8192; k <= 32 * 8192; ++k) {
    const float x = static_cast<float>(k) / 8192;
    const float y = OrvelContinuousTanh4(x);
    ASSERT_LE(std::fabs(y), 1.0f) << x;
    worst = std::max(worst, std::fabs(static_cast<double>(y) - std::tanh(static_cast<double>(x))));
    if (x >= 9.02f) {
      ASSERT_EQ(y, 1.0f) << x;
    }
    if (x <= -9.02f) {
      ASSERT_EQ(y, -1.0f) << x;
    }
    // p for -x is not exactly 1/p for x after the 32-bit roundings, so the function need not be
    // odd bit for bit.
    if (OrvelContinuousTanh4(-x) != -y) odd = false;
  }
  EXPECT_LT(worst, 2e-6);
  EXPECT_FALSE(odd) << "f(-x) and -f(x) are expected to differ in the last bits somewhere";
}

TEST(OrvelContinuousTanh4Block, MatchesTheScalarFormBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 31.999998 is the largest float below 32 and 1e-45 rounds to the smallest denormal, so both
  // sides of every branch in the block's lane masks are exercised.
  std::vector<float> in = {0.0f, -0.0f, 32.0f, -32.0f, 31.999998f, -31.999998f, inf, -inf, nan, -nan,
                           1e-45f, -1e-45f, 1e-38f, 9.02f, -9.02f, 0.5f, -0.5f, 1e30f, -1e30f};
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> wide(-40.0f, 40.0f);
  for (int k = 0; k < 20000; ++k) in.push_back(wide(rng));
  for (int k = -33 * 256; k <= 33 * 256; ++k) in.push_back(static_cast<float>(k) / 256);
  // Every length up to a few vectors, so that each tail length is covered.
  for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, in.size()}) {
    // A sentinel one past count catches stores beyond the end. Counts 0, 1 and 3 have no full
    // vector, 4 is one vector exactly, and 5 and 7 add tails of 1 and 3.
    std::vector<float> out(count + 1, 123.0f);
    OrvelContinuousTanh4Block(in.data(), out.data(), static_cast<int64_t>(count));
    for (size_t k = 0; k < count; ++k) {
      ASSERT_EQ(bitsOf(out[k]), bitsOf(OrvelContinuousTanh4(in[k]))) << "x=" << in[k] << " at " << k;
    }
    EXPECT_EQ(out[count], 123.0f) << "wrote past the end";
  }
  // In place.
  std::vector<float> inPlace = in;
  // Output aliasing input must give the same bits as separate arrays.
  OrvelContinuousTanh4Block(inPlace.data(), inPlace.data(), static_cast<int64_t>(inPlace.size()));
  for (size_t k = 0; k < in.size(); ++k) {
    ASSERT_EQ(bitsOf(inPlace[k]), bitsOf(OrvelContinuousTanh4(in[k]))) << k;
  }
}

}  // namespace
}  // namespace dsp::effects
