/*
 * Unit tests that call the in-memory stream's functions directly and inspect its fields. StreamRef
 * owns one reference and releases it on destruction. The tests cover doubling growth with
 * zero-filled gaps, non-seekable behaviour, argument checks, overflow and capacity limits, and the
 * reference count.
 */
#include "tovrak/pkg/vst3/memstream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace tovrak::vst3 {
namespace {

struct StreamRef {
  GoMemoryStream* s;
  explicit StreamRef(int32_t seekable) : s(goMemStreamNew(seekable)) {}
  ~StreamRef() {
    if (s) goMemStreamRelease(s);
  }
};

TEST(MemStream, GrowsByDoublingAndZeroFillsGaps) {
  StreamRef r(1);
  uint8_t data[100];
  std::memset(data, 0xAB, sizeof data);
  int32_t n = 0;
  ASSERT_EQ(goMemStreamWrite(r.s, data, 100, &n), 0);
  EXPECT_EQ(n, 100);
  // Writing 100 bytes into an empty stream doubles 64 once, giving 128.
  EXPECT_EQ(r.s->capacity, 128);
  int64_t pos = 0;
  ASSERT_EQ(goMemStreamSeek(r.s, 200, abi::kIBSeekSet, &pos), 0);
  EXPECT_EQ(pos, 200);
  uint8_t one = 7;
  ASSERT_EQ(goMemStreamWrite(r.s, &one, 1, nullptr), 0);
  // A write at 200 needs an end of 201, which exceeds 128, so capacity doubles to 256 and size
  // becomes 201.
  EXPECT_EQ(r.s->capacity, 256);
  EXPECT_EQ(r.s->size, 201);
  ASSERT_EQ(goMemStreamSeek(r.s, 100, abi::kIBSeekSet, nullptr), 0);
  uint8_t gap[101];
  // Reading from 100 covers the gap at 100..199, which is zeroed, and then the single byte written
  // at 200.
  ASSERT_EQ(goMemStreamRead(r.s, gap, 101, &n), 0);
  EXPECT_EQ(n, 101);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(gap[i], 0) << i;
  EXPECT_EQ(gap[100], 7);
  ASSERT_EQ(goMemStreamRead(r.s, gap, 10, &n), 0);
  EXPECT_EQ(n, 0);  // at the end
}

TEST(MemStream, NonSeekableStillReadsAndWrites) {
  StreamRef r(0);
  uint8_t b[3] = {1, 2, 3};
  int64_t pos;
  EXPECT_EQ(goMemStreamSeek(r.s, 0, abi::kIBSeekSet, &pos), abi::kNotImplemented);
  EXPECT_EQ(goMemStreamTell(r.s, &pos), abi::kNotImplemented);
  EXPECT_EQ(goMemStreamWrite(r.s, b, 3, nullptr), 0);
  int32_t n;
  EXPECT_EQ(goMemStreamRead(r.s, b, 3, &n), 0);
  // Without seeking, the write leaves pos equal to size, 3, so the read finds nothing.
  EXPECT_EQ(n, 0);  // position is at the end after writing
}

TEST(MemStream, ArgumentChecks) {
  StreamRef r(1);
  uint8_t b[1];
  int64_t pos;
  EXPECT_EQ(goMemStreamRead(nullptr, b, 1, nullptr), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamRead(r.s, b, -1, nullptr), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamRead(r.s, nullptr, 1, nullptr), abi::kInvalidArgument);
  // A null buffer is accepted when zero bytes are asked for.
  EXPECT_EQ(goMemStreamRead(r.s, nullptr, 0, nullptr), abi::kResultOk);
  EXPECT_EQ(goMemStreamWrite(r.s, nullptr, 2, nullptr), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamSeek(r.s, -1, abi::kIBSeekSet, &pos), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamSeek(r.s, 0, 7, &pos), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamTell(r.s, nullptr), abi::kInvalidArgument);
  EXPECT_EQ(goMemStreamAddRef(nullptr), 0u);
  EXPECT_EQ(goMemStreamRelease(nullptr), 0u);
}

TEST(MemStream, RefusesPositionsItCannotHold) {
  StreamRef r(1);
  uint8_t b[16] = {};
  int64_t pos = 0;
  // Seeking has no upper bound, but writing 16 bytes from here would overflow the end offset.
  ASSERT_EQ(goMemStreamSeek(r.s, INT64_MAX - 4, abi::kIBSeekSet, &pos), 0);
  EXPECT_EQ(goMemStreamWrite(r.s, b, 16, nullptr), abi::kInvalidArgument);  // end would overflow
  // The current position plus 10 overflows int64, so the seek is refused.
  EXPECT_EQ(goMemStreamSeek(r.s, 10, abi::kIBSeekCur, &pos), abi::kInvalidArgument);
  ASSERT_EQ(goMemStreamSeek(r.s, int64_t{1} << 50, abi::kIBSeekSet, &pos), 0);
  // An end of 2^50+1 cannot be reached by doubling from 64 before the ceiling stops it, so nothing
  // is allocated and size and capacity stay 0.
  EXPECT_EQ(goMemStreamWrite(r.s, b, 1, nullptr), abi::kOutOfMemory);  // beyond the 1 TiB ceiling
  EXPECT_EQ(r.s->size, 0);
  EXPECT_EQ(r.s->capacity, 0);
  // The position is far past the end, so avail clamps to zero and the read succeeds empty.
  EXPECT_EQ(goMemStreamRead(r.s, b, 16, nullptr), abi::kResultOk);  // far past the end reads nothing
}

TEST(MemStream, QueryInterfaceAndReferenceCount) {
  GoMemoryStream* s = goMemStreamNew(1);
  void* obj = nullptr;
  EXPECT_EQ(goMemStreamQueryInterface(s, reinterpret_cast<const char*>(abi::kIID_IBStream), &obj), 0);
  EXPECT_EQ(obj, s);
  // The successful query added a reference to the one from goMemStreamNew.
  EXPECT_EQ(s->refCount, 2u);
  // A failed query sets obj to null and leaves the count unchanged.
  EXPECT_EQ(goMemStreamQueryInterface(s, reinterpret_cast<const char*>(abi::kIID_IComponent), &obj),
            abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(goMemStreamQueryInterface(s, reinterpret_cast<const char*>(abi::kIID_FUnknown), nullptr),
            abi::kInvalidArgument);
  // The first release drops the query's reference; the second drops the creation reference and
  // frees the stream.
  EXPECT_EQ(goMemStreamRelease(s), 1u);
  EXPECT_EQ(goMemStreamRelease(s), 0u);  // freed; ASan checks the rest
}

}  // namespace
}  // namespace tovrak::vst3
