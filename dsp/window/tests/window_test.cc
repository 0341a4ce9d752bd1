/*
 * Pins the window metadata table that Init builds. It compares every row's numbers as raw bit
 * patterns and checks the stored coherent-gain squares that differ from the computed square. It
 * also covers the types that have no row, the free-cosine NaNs, and the validity and naming
 * helpers.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "dsp/window/window.h"

namespace dsp::window {
namespace {

// EXPECT_EQ on two doubles would fail for the NaN row, since NaN never equals itself, so values
// are compared as their IEEE bit patterns.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// One expected row: the type as its integer value, the name, then the four properties as bit
// patterns in Metadata order.
struct Row {
  int64_t type;
  const char* name;
  uint64_t enbw, sidelobe, gain, gainSquared;
};

// The stored values as IEEE bit patterns, so the comparison is exact.
const Row kRows[] = {
    {0, "Rectangular", 0x3FF0000000000000, 0xC02A99999999999A, 0x3FF0000000000000, 0x3FF0000000000000},
    {1, "Hann", 0x3FF8000000000000, 0xC03F800000000000, 0x3FE0000000000000, 0x3FD0000000000000},
    {2, "Hamming", 0x3FF5CED916872B02, 0xC04559999999999A, 0x3FE147AE147AE148, 0x3FD2A9930BE0DED3},
    {3, "Blackman", 0x3FFBA1CAC083126F, 0xC04D0CCCCCCCCCCD, 0x3FDAE147AE147AE1, 0x3FC694467381D7DC},
    {4, "Blackman-Harris 4T", 0x4000083126E978D5, 0xC057000000000000, 0x3FD6F5C28F5C28F6, 0x3FC0794AF4F0D845},
    {5, "FlatTop", 0x400E28F5C28F5C29, 0xC057400000000000, 0x3FCB98174DFA5ED6, 0x3FA7CB7A41AD9280},
    {6, "Kaiser", 0x3FFB8C7E28240B78, 0xC04F9EB851EB851F, 0x3FDAECB74DDF86E4, 0x3FC6A780F261DFA2},
    {7, "Tukey", 0x3FF38F5C28F5C28F, 0xC02E3D70A3D70A3D, 0x3FE7FE80389F83BE, 0x3FE1FDC067FCD7CC},
    {8, "Triangle", 0x3FF553F7CED91687, 0xC03A800000000000, 0x3FE0000000000000, 0x3FD0000000000000},
    {9, "Cosine", 0x3FF3BA5E353F7CEE, 0xC037000000000000, 0x3FE45F306DC9C883, 0x3FD9F02F6222C720},
    {10, "Welch", 0x3FF3333333333333, 0xC0354CCCCCCCCCCD, 0x3FE5555555555555, 0x3FDC71C71C71C71C},
    {11, "Lanczos", 0x3FF4CA57A786C227, 0xC03A68F5C28F5C29, 0x3FE2DBEC2480E8C9, 0x3FD63AA2354DF3CF},
    {12, "Gauss", 0x3FFAC01A36E2EB1C, 0xC04B59999999999A, 0x3FDB27D028A1DFB9, 0x3FC70B60CB188309},
    {13, "Exact Blackman", 0x3FFB16872B020C4A, 0xC0510CCCCCCCCCCD, 0x3FDB4D4024B33DB0, 0x3FC74B0E57A3D94D},
    {14, "Blackman-Harris 3T", 0x3FFB53F7CED91687, 0xC051B9999999999A, 0x3FDB1633482BE8BC, 0x3FC6ED85F09F83CC},
    {15, "Blackman-Nuttall", 0x3FFF9DB22D0E5604, 0xC0588CCCCCCCCCCD, 0x3FD744ED047AB904, 0x3FC0EBB1937C1F0C},
    {16, "Nuttall CTD", 0x3FFF9DB22D0E5604, 0xC058866666666666, 0x3FD6C4E7253DA72A, 0x3FC033797EBC29D2},
    {17, "Nuttall CFD", 0x40002B020C49BA5E, 0xC057533333333333, 0x3FD5B14A90470A81, 0x3FBD6921083557B1},
    {32, "Free Cosine", 0x7FF8000000000001, 0x7FF8000000000001, 0x7FF8000000000001, 0x7FF8000000000001},
};

class WindowTable : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every WindowTable test sees the built table;
  // without it LookupMetadata returns nothing.
  static void SetUpTestSuite() { Init(); }
};

TEST_F(WindowTable, EveryRowHoldsItsValuesBitForBit) {
  for (const Row& r : kRows) {
    // kRows stores types as int64_t, including 32 for Free Cosine, so each goes through
    // static_cast.
    const auto m = LookupMetadata(static_cast<Type>(r.type));
    ASSERT_TRUE(m.has_value()) << r.type;
    EXPECT_EQ(m->Name, r.name);
    EXPECT_EQ(bits(m->ENBW), r.enbw) << r.name;
    EXPECT_EQ(bits(m->HighestSidelobe), r.sidelobe) << r.name;
    EXPECT_EQ(bits(m->CoherentGain), r.gain) << r.name;
    EXPECT_EQ(bits(m->CoherentGainSquared), r.gainSquared) << r.name;
  }
}

// The squares are stored figures: these rows are not the square of their gain,
// and the table must keep them that way.
TEST_F(WindowTable, CoherentGainSquaredIsStoredNotComputed) {
  struct Case {
    Type type;
    // The product of CoherentGain with itself in doubles; for Blackman, 0.42 * 0.42 gives
    // 0.17639999999999997.
    double roundedSquare;  // CoherentGain * CoherentGain
  };
  const Case cases[] = {
      {TypeFlatTop, 0.046474283683102496},   {TypeTukey, 0.562225533489},
      {TypeLanczos, 0.34732870771600005},    {TypeGauss, 0.18003473302499998},
      {TypeExactBlackman, 0.18197902810000002}, {TypeBlackmanNuttall, 0.13219179800761002},
      {TypeNuttallCTD, 0.12657086982399998}, {TypeNuttallCFD, 0.11488439091600001},
      {TypeBlackman, 0.17639999999999997},   {TypeCosine, 0.40528473456935116},
  };
  for (const Case& c : cases) {
    const auto m = LookupMetadata(c.type);
    ASSERT_TRUE(m.has_value());
    // Together the two checks show that the rounded square is what the product yields and that the
    // stored figure is a different number, so the table did not compute it.
    EXPECT_EQ(bits(m->CoherentGain * m->CoherentGain), bits(c.roundedSquare)) << m->Name;
    EXPECT_NE(bits(m->CoherentGainSquared), bits(c.roundedSquare)) << m->Name;
  }
  // For Blackman and Cosine the gap is a single ulp, so their stored figures are also pinned
  // directly.
  EXPECT_EQ(LookupMetadata(TypeBlackman)->CoherentGainSquared, 0.1764);
  EXPECT_EQ(LookupMetadata(TypeCosine)->CoherentGainSquared, 0.4052847345693511);
  // Where the square is exact, it is also what is stored.
  EXPECT_EQ(LookupMetadata(TypeHamming)->CoherentGainSquared, 0.54 * 0.54);
}

TEST_F(WindowTable, TypesWithoutARowFindNothing) {
  // Types 18 to 31 are named constants that Init never adds.
  for (int64_t t = 18; t <= 31; ++t) {
    EXPECT_FALSE(LookupMetadata(static_cast<Type>(t)).has_value()) << t;
  }
  // These values can be held in a Type because its underlying type is int64_t.
  for (int64_t t : {int64_t{-1}, int64_t{33}, int64_t{1} << 40}) {
    EXPECT_FALSE(LookupMetadata(static_cast<Type>(t)).has_value()) << t;
  }
  int rows = 0;
  // Over -2 to 40, only the 18 types 0 to 17 and Free Cosine (32) have rows, which makes 19, the
  // same count Init reserves.
  for (int64_t t = -2; t <= 40; ++t) rows += LookupMetadata(static_cast<Type>(t)).has_value();
  EXPECT_EQ(rows, 19);
}

TEST_F(WindowTable, FreeCosineNumbersAreNaN) {
  const auto m = LookupMetadata(TypeFreeCosine);
  ASSERT_TRUE(m.has_value());
  for (double v : {m->ENBW, m->HighestSidelobe, m->CoherentGain, m->CoherentGainSquared}) {
    EXPECT_TRUE(std::isnan(v));
    // Besides std::isnan, v == v being false is checked, the defining NaN property.
    EXPECT_FALSE(v == v);
  }
}

TEST_F(WindowTable, InitIsIdempotent) {
  // The suite has already run Init once; the call_once inside makes this second call a no-op, and
  // the table still answers.
  Init();
  EXPECT_EQ(LookupMetadata(TypeHann)->ENBW, 1.5);
}

// This is not a fixture test: Valid and String do not read the table, so no Init is needed.
TEST(WindowType, ValidityAndText) {
  EXPECT_TRUE(Valid(TypeRectangular));
  EXPECT_TRUE(Valid(TypeAlbrecht11Term));
  EXPECT_TRUE(Valid(TypeFreeCosine));
  EXPECT_FALSE(Valid(static_cast<Type>(33)));
  EXPECT_FALSE(Valid(static_cast<Type>(-1)));
  EXPECT_EQ(String(TypeBlackmanHarris4Term), "Blackman-Harris 4T");
  EXPECT_EQ(String(TypeLawrey5Term), "Lawrey 5T");
  // 40 lies outside 0 to 32, so String falls back to the numeric form.
  EXPECT_EQ(String(static_cast<Type>(40)), "Type(40)");
  EXPECT_EQ(static_cast<int64_t>(SlopeRight), 2);
}

}  // namespace
}  // namespace dsp::window
