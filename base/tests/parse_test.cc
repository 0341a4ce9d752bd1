/*
 * Tests of ParseFloat and ParseInt: the accepted forms and the special words, the syntax that is
 * rejected, and the error each failure wraps. They also cover the value on overflow or underflow
 * and the integer bounds.
 */
#include "base/parse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace base {
namespace {

TEST(ParseFloat, AcceptsPlainNumbersAndSpecialWords) {
  struct Case {
    const char* in;
    double want;
  } cases[] = {
      {"0", 0}, {"1.5", 1.5}, {"-2", -2}, {"+3e2", 300}, {".5", 0.5}, {"5.", 5},
      {"1e-400", 0}, {"0x1p-2", 0.25}, {"-0X1.8P1", -3},
  };
  // "1e-400" is among these cases: underflow parses as zero with no error.
  for (const Case& c : cases) {
    ParseFloatResult r = ParseFloat(c.in);
    EXPECT_FALSE(r.err) << c.in << ": " << r.err.Message();
    EXPECT_EQ(r.value, c.want) << c.in;
  }
  EXPECT_TRUE(std::isinf(ParseFloat("Inf").value));
  EXPECT_TRUE(std::isinf(ParseFloat("-infinity").value));
  EXPECT_LT(ParseFloat("-INF").value, 0);
  EXPECT_TRUE(std::isnan(ParseFloat("nan").value));
}

TEST(ParseFloat, RejectsMalformedText) {
  // Each is rejected: surrounding spaces, doubled signs, a bare exponent marker, a hex mantissa
  // with no p exponent, a signed nan, and digit separators.
  for (const char* in : {"", " 1", "1 ", "abc", "1e", "--1", "+-1", "1,5", "0x1", "infx", "-nan", "1_000"}) {
    ParseFloatResult r = ParseFloat(in);
    EXPECT_TRUE(r.err.Is(ErrSyntax())) << '"' << in << '"';
    EXPECT_EQ(r.value, 0) << in;
  }
  // The message quotes the input, so the leading space stays visible.
  EXPECT_EQ(ParseFloat(" 1").err.Message(), "parsing \" 1\": invalid syntax");
}

TEST(ParseFloat, OverflowGivesInfinityAndRangeError) {
  // Too large in magnitude: the value keeps the sign as −Inf, and the error wraps ErrRange.
  ParseFloatResult r = ParseFloat("-1e400");
  EXPECT_TRUE(r.err.Is(ErrRange()));
  EXPECT_TRUE(std::isinf(r.value) && r.value < 0);
  EXPECT_EQ(r.err.Message(), "parsing \"-1e400\": value out of range");
}

TEST(ParseInt, RangeAndSyntax) {
  // The most negative int64 is accepted, while its positive counterpart overflows.
  EXPECT_EQ(ParseInt("-9223372036854775808").value, INT64_MIN);
  EXPECT_TRUE(ParseInt("9223372036854775808").err.Is(ErrRange()));
  // In range for int64 but above the caller's max, so a range error.
  EXPECT_TRUE(ParseInt("12", 0, 10).err.Is(ErrRange()));
  EXPECT_TRUE(ParseInt("1x").err.Is(ErrSyntax()));
  EXPECT_TRUE(ParseInt("-").err.Is(ErrSyntax()));
  EXPECT_EQ(ParseInt("+17").value, 17);
}

}  // namespace
}  // namespace base
