/*
 * Checks Sprintf and Quote output. It covers the default %v form of floats, width, flag and
 * precision handling, and inline markers for missing or extra arguments. It also covers Go-style
 * quoting and how Errorf records %w operands as causes.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace base {
namespace {

// %v prints the shortest digits that read back as the same double. Large and small magnitudes
// switch to exponent form, so 999999 stays plain but 1e6 becomes "1e+06", and 0.0001 stays plain
// but 0.00001234 does not.
TEST(Format, DefaultFloatForm) {
  struct Case {
    double v;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {0.1, "0.1"},
      {50, "50"},
      {123456, "123456"},
      {999999, "999999"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001234, "1.234e-05"},
      {2.220446049250313e-16, "2.220446049250313e-16"},
      {0.7403626894942438, "0.7403626894942438"},
      {1e21, "1e+21"},
      {-2.5, "-2.5"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sprintf("%v", c.v), c.want) << c.want;
  }
  // A float is printed at float precision, so 0.1f gives "0.1" and not the digits of its widened
  // double value.
  EXPECT_EQ(Sprintf("%v", 0.1f), "0.1");
  EXPECT_EQ(Sprintf("%v", 16777216.0f), "1.6777216e+07");
}

TEST(Format, Verbs) {
  // In "%05d" the sign comes before the zero padding and counts toward the width.
  EXPECT_EQ(Sprintf("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), "42|   42|42   |-0042|+7");
  EXPECT_EQ(Sprintf("%x %X %08X", 255, 255u, 1u), "ff FF 00000001");
  EXPECT_EQ(Sprintf("0x%08X", static_cast<uint32_t>(-1)), "0xFFFFFFFF");
  EXPECT_EQ(Sprintf("%.0f %.2f %.2f", 2.0, 33.333, 50.0), "2 33.33 50.00");
  EXPECT_EQ(Sprintf("%.2f", std::nan("")), "NaN");
  EXPECT_EQ(Sprintf("%s=%v %t", "k", true, false), "k=true false");
  EXPECT_EQ(Sprintf("100%%"), "100%");
  // Argument mismatches do not fail; they are reported in the output as "%!d(MISSING)" and
  // "%!(EXTRA int=1)".
  EXPECT_EQ(Sprintf("%d"), "%!d(MISSING)");
  EXPECT_EQ(Sprintf("x", 1), "x%!(EXTRA int=1)");
  EXPECT_EQ(Sprintf("%v", Error()), "<nil>");
  EXPECT_EQ(Sprintf("%.3s|%6.2f|%-6s|", "abcdef", 3.14159, "ab"), "abc|  3.14|ab    |");
}

TEST(Format, Quote) {
  EXPECT_EQ(Sprintf("%q", "Depth"), "\"Depth\"");
  EXPECT_EQ(Sprintf("%q", ""), "\"\"");
  // Quotes and backslashes are escaped, so are \n and \t, and other control bytes become \xNN.
  EXPECT_EQ(Quote("a\"b\\c\n\t\x01\x7f"), "\"a\\\"b\\\\c\\n\\t\\x01\\x7f\"");
  EXPECT_EQ(Quote("\xff"), "\"\\xff\"");
  // Valid multibyte UTF-8 that prints is kept as is.
  EXPECT_EQ(Quote("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  EXPECT_EQ(Quote("\xC2\x85"), "\"\\u0085\"");
}

TEST(Format, ErrorfCollectsWrappedCauses) {
  Error a = Error::New("a"), b = Error::New("b");
  Error e = Errorf("%q: %v and %w", "n", a, b);
  EXPECT_EQ(e.Message(), "\"n\": a and b");
  EXPECT_TRUE(e.Is(b));
  EXPECT_FALSE(e.Is(a));  // %v prints but does not wrap
  // A %w operand that is not an Error prints as "%!w(int=5)" and adds no cause.
  EXPECT_EQ(Errorf("%w", 5).Message(), "%!w(int=5)");
}

}  // namespace
}  // namespace base
