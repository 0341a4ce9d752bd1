/*
 * Tests of the UTF-8/UTF-16 conversions: round trips across planes, one U+FFFD per invalid byte or
 * lone surrogate, and the buffer copies' truncation and termination.
 */
#include "base/utf.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Utf, RoundTripsAcrossPlanes) {
  // A one-, two-, three- and four-byte code point, so the last becomes a surrogate pair.
  std::string s = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8";  // A é € 🎸
  std::u16string u = Utf8ToUtf16(s);
  EXPECT_EQ(u, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83C, 0xDFB8}));
  EXPECT_EQ(Utf16ToUtf8(u), s);
}

// Each case gives as many U+FFFD as bytes that were not consumed by a valid sequence.
TEST(Utf, EachInvalidByteBecomesOneReplacement) {
  struct Case {
    std::string in;
    std::u16string want;
  } cases[] = {
      {"\xff", u"\uFFFD"},
      {"a\xE2\x82" "b", u"a\uFFFD\uFFFDb"},  // truncated 3-byte sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.want);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
  // A high surrogate followed by a non-surrogate is unpaired and becomes U+FFFD, encoded as EF BF
  // BD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Utf, BufferCopyTruncatesWithoutSplittingPairs) {
  char16_t buf[4];
  // A capacity of 4 leaves room for three units and the terminator.
  CopyToUtf16Buffer("abcdef", buf, 4);
  EXPECT_EQ(std::u16string(buf), u"abc");
  CopyToUtf16Buffer("ab\xF0\x9F\x8E\xB8", buf, 4);
  EXPECT_EQ(std::u16string(buf), u"ab");
  // Reading stops at the capacity even though no terminator was found.
  char16_t src[3] = {u'h', u'i', u'!'};  // not terminated within capacity
  EXPECT_EQ(Utf16BufferToUtf8(src, 2), "hi");
}

}  // namespace
}  // namespace base
