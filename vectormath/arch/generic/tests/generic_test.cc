/*
 * Tests the generic kernels directly. They cover exact elementwise results including overflow to
 * infinity, outputs that alias an input, and length faults that leave outputs untouched. They also
 * cover strict left-to-right rounding in the reductions, the TPDF state walk's reads, writes,
 * wraparound and parity, and the rotate-decay step. Where the sign of a zero or of a NaN matters,
 * results are compared as bit patterns through bits().
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/registry.h"

namespace vectormath::generic {
namespace {

using Vec = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing bit patterns tells +0 from -0, which EXPECT_EQ on doubles treats as equal.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST(GenericElementwise, Formulas) {
  // The last column, 1e308, overflows to infinity in every operation below, since no step
  // rescales.
  const Vec a = {1.5, -2, 3, 1e308};
  const Vec b = {0.25, 4, -0.5, 1e308};
  const Vec c = {1, 1, 1, 1};
  Vec d(4);
  AddBlock(d, a, b);
  EXPECT_EQ(d, (Vec{1.75, 2, 2.5, kInf}));
  MulBlock(d, a, b);
  EXPECT_EQ(d, (Vec{0.375, -8, -1.5, kInf}));
  ScaleBlock(d, a, 2);
  EXPECT_EQ(d, (Vec{3, -4, 6, kInf}));
  // AddMulBlock gives (a + b) * scale: (1.5 + 0.25) * 0.5 = 0.875, and the already infinite sum
  // stays infinite.
  AddMulBlock(d, a, b, 0.5);
  EXPECT_EQ(d, (Vec{0.875, 1, 1.25, kInf}));
  MulAddBlock(d, a, b, c);
  EXPECT_EQ(d, (Vec{1.375, -7, -0.5, kInf}));
  d = a;
  AddBlockInPlace(d, b);
  EXPECT_EQ(d, (Vec{1.75, 2, 2.5, kInf}));
  d = a;
  MulBlockInPlace(d, b);
  EXPECT_EQ(d, (Vec{0.375, -8, -1.5, kInf}));
  d = c;
  // AddScaledBlockInPlace gives d + src * scale: 1 + 1.5 * 2 = 4.
  AddScaledBlockInPlace(d, a, 2);
  EXPECT_EQ(d, (Vec{4, -3, 7, kInf}));
}

TEST(GenericElementwise, OutputMayBeAnInput) {
  Vec a = {1, 2, 3};
  const Vec b = {10, 20, 30};
  AddBlock(a, a, b);
  EXPECT_EQ(a, (Vec{11, 22, 33}));
  Vec re = {3, 5};
  const Vec im = {4, 12};
  // The 3-4-5 and 5-12-13 triples give exact magnitudes even though the output is also the re
  // input.
  Magnitude(re, re, im);
  EXPECT_EQ(re, (Vec{5, 13}));
}

TEST(GenericElementwise, LengthMismatchFaultsBeforeWriting) {
  Vec d = {7, 7, 7};
  const Vec three = {1, 2, 3};
  const Vec four = {1, 2, 3, 4};
  try {
    // Lengths 3 against 4 must throw, and d must still hold its 7s afterwards.
    AddBlock(d, three, four);
    FAIL() << "no fault";
  } catch (const std::exception& e) {
    // The exact message text is part of the checked behaviour.
    EXPECT_STREQ(e.what(), "sorbel: slice length mismatch");
  }
  EXPECT_EQ(d, (Vec{7, 7, 7}));
  EXPECT_THROW(MulAddBlock(d, three, three, four), std::exception);
  EXPECT_THROW(AddBlockInPlace(d, four), std::exception);
  EXPECT_THROW(ScaleBlock(d, four, 2), std::exception);
  EXPECT_THROW(Magnitude(d, three, four), std::exception);
  EXPECT_THROW(Power(d, four, three), std::exception);
  EXPECT_THROW(AddScaledBlockInPlace(d, four, 1), std::exception);
  std::vector<float> f3(3), f4(4);
  EXPECT_THROW(RotateDecayComplexF32(f3, f3, f3, f3, f4), std::exception);
  EXPECT_THROW(RotateDecayAccumulateF32(f3, f3, f3, f3, f3, f3, f4), std::exception);
  EXPECT_EQ(d, (Vec{7, 7, 7}));
}

TEST(GenericElementwise, ScaleInPlaceTakesAnyLengthAndEmptyIsANoOp) {
  Vec d = {1, 2, 3, 4, 5};
  // ScaleBlockInPlace takes a single span, so there is no length to compare.
  ScaleBlockInPlace(d, -1);
  EXPECT_EQ(d, (Vec{-1, -2, -3, -4, -5}));
  Vec empty;
  AddBlock(empty, empty, empty);
  MulAddBlock(empty, empty, empty, empty);
  ScaleBlockInPlace(empty, 3);
  EXPECT_TRUE(empty.empty());
}

TEST(GenericElementwise, MulAddRoundsTheProductFirst) {
  // With e = 2^-30, (1 + e)(1 - e) = 1 - 2^-60, which rounds to exactly 1 in double, so adding -1
  // gives +0.
  const double e = std::ldexp(1.0, -30);
  Vec d(1);
  MulAddBlock(d, Vec{1 + e}, Vec{1 - e}, Vec{-1});
  // A fused multiply-add would give -2^-60.
  EXPECT_EQ(bits(d[0]), bits(0.0));
}

TEST(GenericComplex, MagnitudeAndPower) {
  Vec d(3);
  Magnitude(d, Vec{1e200, 3, -0.0}, Vec{0, -4, 0});
  EXPECT_EQ(d[0], kInf);  // the square overflows; no rescaling
  EXPECT_EQ(d[1], 5);
  // sqrt((-0)^2 + 0^2) is +0, so the sign of the zero input does not carry through.
  EXPECT_EQ(bits(d[2]), bits(0.0));
  // Power is re^2 + im^2 without the square root: 9 + 16 = 25 and 0.25 + 0.25 = 0.5.
  Power(d, Vec{1e200, 3, 0.5}, Vec{0, -4, 0.5});
  EXPECT_EQ(d, (Vec{kInf, 25, 0.5}));
}

TEST(GenericReduce, EmptyGivesPositiveZero) {
  // Sum starts from +0, so an empty input returns +0 rather than -0.
  EXPECT_EQ(bits(Sum({})), bits(0.0));
  EXPECT_EQ(bits(MaxAbs({})), bits(0.0));
  // The empty first span makes the shorter length zero, whatever the second one holds.
  EXPECT_EQ(bits(DotProduct({}, Vec{1, 2})), bits(0.0));
}

TEST(GenericReduce, SumIsStrictlyLeftToRight) {
  // Ten additions of 0.1, each rounded, land on the largest double below 1.
  EXPECT_EQ(Sum(Vec(10, 0.1)), 0.9999999999999999);
  const double big = std::ldexp(1.0, 53);
  // The ones make 6 first, 6 + 2^53 is exact because it is even, and -2^53 then leaves 6; adding
  // 2^53 earlier would absorb the ones.
  EXPECT_EQ(Sum(Vec{1, 1, 1, 1, 1, 1, big, -big}), 6);
  // 0.0 + -0.0 is +0, so the +0 start clears the sign of a lone -0.
  EXPECT_EQ(bits(Sum(Vec{-0.0})), bits(0.0));
}

TEST(GenericReduce, DotProductUsesTheShorterLength) {
  // Only the first three pairs count: 1 + 20 + 300 = 321.
  EXPECT_EQ(DotProduct(Vec{1, 2, 3, 4, 5}, Vec{1, 10, 100}), 321);
  EXPECT_EQ(DotProduct(Vec{2}, Vec{3, 99}), 6);
}

TEST(GenericReduce, MaxAbsSpecialValues) {
  struct Case {
    Vec x;
    double want;
  };
  // In {1, NaN, 2} the NaN after x[0] never wins a comparison, so the result is 2.
  const Case cases[] = {
      {{-3, 2}, 3},
      {{-0.0}, 0.0},
      {{1, kNaN, 2}, 2},
      {{-kInf, 1}, kInf},
      {{1, -5, 5}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits(MaxAbs(c.x)), bits(c.want)) << "x[0] = " << c.x[0];
  }
  // A NaN in x[0] seeds the maximum and survives every later comparison.
  const double first = MaxAbs(Vec{-kNaN, 1});
  EXPECT_TRUE(std::isnan(first));
  EXPECT_FALSE(std::signbit(first));  // |.| clears the sign of a NaN too
}

TEST(GenericDither, EmptyReturnsThePositionWithoutLookingAtTheState) {
  Vec empty;
  // With an empty dst the null state is never checked and the position comes back unchanged.
  EXPECT_EQ(GenerateTPDF(empty, 1, nullptr, 99), 99);
  EXPECT_EQ(AddDitherTPDF(empty, 1, nullptr, -5), -5);
}

TEST(GenericDither, FollowsTheStateWalk) {
  TPDFState s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint32_t>(i * 0x9E3779B9u);
  s[10] = 0x80000000u;  // most negative word
  s[12] = 0x80000001u;
  const TPDFState before = s;
  Vec d(2);
  // Each sample moves the position by four, so two samples take 10 to 18.
  const int64_t next = GenerateTPDF(d, 0.5, &s, 10);
  EXPECT_EQ(next, 18);
  // Sample 0 reads s[10], s[12]; d = (-2^30) + (-2^30) (arithmetic halves).
  EXPECT_EQ(d[0], 0.5 * -2147483648.0);
  EXPECT_EQ(s[9], before[9] + before[10]);
  EXPECT_EQ(s[11], before[11] + before[12]);
  // Sample 1 reads s[14], s[16].
  const double want1 = static_cast<double>((static_cast<int32_t>(before[14]) >> 1) +
                                           (static_cast<int32_t>(before[16]) >> 1)) *
                       0.5;
  EXPECT_EQ(d[1], want1);
  EXPECT_EQ(s[13], before[13] + before[14]);
  EXPECT_EQ(s[15], before[15] + before[16]);
  for (size_t i = 0; i < s.size(); ++i) {
    // Only odd words 9 to 15 were written; every even word and every word outside that range keeps
    // its value.
    if (i % 2 == 0 || i > 15 || i < 9) {
      EXPECT_EQ(s[i], before[i]) << "word " << i;
    }
  }
}

TEST(GenericDither, WrapsAroundTheStateAndKeepsParity) {
  TPDFState s{};
  s[0] = 10;
  s[62] = 20;
  Vec d(1);
  // From 62: reads s[62] (into s[61]) and s[0] (into s[63]).
  EXPECT_EQ(GenerateTPDF(d, 1, &s, 62), 2);
  // (20 >> 1) + (10 >> 1) = 15, and the position goes from 62 through 0 and ends at 2.
  EXPECT_EQ(d[0], 15);
  EXPECT_EQ(s[61], 20u);
  EXPECT_EQ(s[63], 10u);

  TPDFState t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = 1000u * static_cast<uint32_t>(i) + 7u;
  const TPDFState before = t;
  Vec many(37);
  // 37 samples of four positions each, starting from 5, wrap to (5 + 148) % 64 = 25.
  EXPECT_EQ(GenerateTPDF(many, 1, &t, 5), (5 + 4 * 37) % 64);
  // An odd start reads only odd words and writes only even ones.
  for (size_t i = 1; i < t.size(); i += 2) EXPECT_EQ(t[i], before[i]) << "odd word " << i;
  // The state did change, so the odd-word check above is not passing on an untouched array.
  EXPECT_NE(t, before);
}

TEST(GenericDither, OutputRepeatsEvery16SamplesForAGivenState) {
  // Only the odd words change for an even start, so the even words read
  // repeat after 16 samples (64 positions / 4).
  TPDFState s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint32_t>(i * 2654435761u);
  Vec d(48);
  GenerateTPDF(d, 1.0 / 4294967296.0, &s, 0);
  // Sample i and sample i - 16 read the same two even words, which an even start never writes.
  for (size_t i = 16; i < d.size(); ++i) EXPECT_EQ(d[i], d[i - 16]) << i;
}

TEST(GenericDither, AllZeroStateGivesZeroAndStaysZero) {
  TPDFState s{};
  Vec d = {1, 2, 3, 4, 5};
  // Five samples move the position by 20; zero words contribute zero dither, so d is unchanged.
  EXPECT_EQ(AddDitherTPDF(d, 3, &s, 7), (7 + 20) % 64);
  EXPECT_EQ(d, (Vec{1, 2, 3, 4, 5}));
  Vec g(9, 42);
  GenerateTPDF(g, 3, &s, 0);
  // GenerateTPDF overwrites dst rather than adding to it, so the 42s become zeros.
  EXPECT_EQ(g, Vec(9, 0));
  EXPECT_EQ(s, TPDFState{});
}

TEST(GenericDither, AddDitherAddsTheScaledValue) {
  TPDFState s{};
  s[4] = 8;
  s[6] = 4;
  Vec d = {0.25};
  // From 4 the sample reads s[4] and s[6], giving (8 >> 1) + (4 >> 1) = 6, and the position moves
  // to 8.
  EXPECT_EQ(AddDitherTPDF(d, 0.5, &s, 4), 8);
  EXPECT_EQ(d[0], (6 * 0.5) + 0.25);
}

TEST(GenericDither, BadPositionOrMissingStateFaultsBeforeTheFirstSample) {
  TPDFState s{};
  s.fill(5);
  const TPDFState before = s;
  Vec d = {9, 9};
  // Position 64 is one past the end and -1 is below the start, so both fault as out_of_range; a
  // null state also faults, all before any write.
  EXPECT_THROW(GenerateTPDF(d, 1, &s, 64), std::out_of_range);
  EXPECT_THROW(AddDitherTPDF(d, 1, &s, -1), std::out_of_range);
  EXPECT_THROW(GenerateTPDF(d, 1, nullptr, 0), std::exception);
  EXPECT_EQ(s, before);
  EXPECT_EQ(d, (Vec{9, 9}));
}

TEST(GenericRotate, IdentityAndQuarterTurn) {
  std::vector<float> re = {1.5f, -2}, im = {0.25f, 3};
  const std::vector<float> one(2, 1.0f), zero(2, 0.0f);
  // cos 1, sin 0 and decay 1 form the identity.
  RotateDecayComplexF32(re, im, one, zero, one);
  EXPECT_EQ(re, (std::vector<float>{1.5f, -2}));
  EXPECT_EQ(im, (std::vector<float>{0.25f, 3}));
  // cos 0 and sin 1 form a quarter turn: the new re is -im and the new im is the old re.
  RotateDecayComplexF32(re, im, zero, one, one);
  EXPECT_EQ(re, (std::vector<float>{-0.25f, -3}));
  EXPECT_EQ(im, (std::vector<float>{1.5f, -2}));
}

TEST(GenericRotate, DecayAndAccumulateUseTheNewReal) {
  std::vector<float> re = {2}, im = {1}, dst = {10};
  RotateDecayAccumulateF32(dst, re, im, std::vector<float>{0}, std::vector<float>{1},
                           std::vector<float>{0.5f}, std::vector<float>{4});
  // re becomes (0*2 - 1*1) * 0.5 = -0.5 and im becomes (1*2 + 0*1) * 0.5 = 1; dst then adds gain
  // times the new re.
  EXPECT_EQ(re[0], -0.5f);
  EXPECT_EQ(im[0], 1.0f);
  EXPECT_EQ(dst[0], 8.0f);  // (4 * -0.5) + 10
}

}  // namespace
}  // namespace vectormath::generic
