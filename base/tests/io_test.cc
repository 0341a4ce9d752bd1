/*
 * Tests of the little-endian read and write helpers over Buffer and BytesReader. They check the
 * end-of-input cases: ErrEOF at a clean end, "unexpected EOF" inside a field. They also cover
 * LimitedReader and Discard.
 */
#include "base/io.h"

#include <gtest/gtest.h>

#include <cmath>

namespace base {
namespace {

TEST(Io, LittleEndianFieldsRoundTrip) {
  Buffer b;
  ASSERT_FALSE(WriteU32LE(b, 0x01020304));
  ASSERT_FALSE(WriteI32LE(b, -2));
  ASSERT_FALSE(WriteU64LE(b, 0x0102030405060708ull));
  ASSERT_FALSE(WriteF64LE(b, 0.5));
  // Least significant byte first; the last eight bytes are the IEEE-754 bits of 0.5.
  const std::vector<uint8_t> want = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1,
                                     0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
  EXPECT_EQ(b.bytes(), want);
  BytesReader r(b.bytes());
  uint32_t u32;
  int32_t i32;
  uint64_t u64;
  double f;
  ASSERT_FALSE(ReadU32LE(r, u32));
  ASSERT_FALSE(ReadI32LE(r, i32));
  ASSERT_FALSE(ReadU64LE(r, u64));
  ASSERT_FALSE(ReadF64LE(r, f));
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  EXPECT_EQ(f, 0.5);
  // Reading at the exact end of the data gives plain EOF.
  EXPECT_TRUE(ReadU32LE(r, u32).Is(ErrEOF()));
}

TEST(Io, TruncatedFieldIsUnexpectedEOF) {
  std::vector<uint8_t> two = {1, 2};
  BytesReader r(two);
  uint32_t v;
  Error e = ReadU32LE(r, v);
  // Running out partway through a field reports "unexpected EOF", while the next read, with
  // nothing left, gives plain EOF.
  EXPECT_EQ(e.Message(), "unexpected EOF");
  EXPECT_EQ(ReadU32LE(r, v).Message(), "EOF");
}

TEST(Io, LimitedReaderAndDiscard) {
  std::vector<uint8_t> data(10);
  for (int i = 0; i < 10; ++i) data[i] = static_cast<uint8_t>(i);
  BytesReader r(data);
  // The limit caps what ReadAllFrom sees at four bytes, while r keeps its position after them.
  LimitedReader lim(r, 4);
  std::vector<uint8_t> got;
  ASSERT_FALSE(ReadAllFrom(lim, got));
  EXPECT_EQ(got, (std::vector<uint8_t>{0, 1, 2, 3}));
  // Discard reports the six bytes it skipped together with EOF, since fewer than the 100 asked for
  // remained.
  IoResult d = Discard(r, 100);
  EXPECT_EQ(d.n, 6u);
  EXPECT_TRUE(d.err.Is(ErrEOF()));
}

}  // namespace
}  // namespace base
