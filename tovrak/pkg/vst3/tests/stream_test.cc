/*
 * Tests StreamWrapper against FakeStream, a host stream built on the raw vtable whose bytes,
 * failures and reported counts each test sets. Every callback reads and updates the same
 * FakeStream fields, so a test sets them before calling the wrapper and checks them afterwards.
 * The tests cover the nil stream, host error codes, short writes, both ReadAll paths and the size
 * limit, plus error messages and the interface-ID tables.
 */
#include "tovrak/pkg/vst3/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tovrak/pkg/vst3/errors.h"
#include "tovrak/pkg/vst3/types.h"

namespace tovrak::vst3 {
namespace {

// A scriptable host stream over a virtual length (bytes are i % 251).
struct FakeStream {
  // Self reinterprets the pointer given to each callback as the whole FakeStream, so face must
  // stay the first member.
  abi::IBStream face;
  int64_t length = 0;
  int64_t pos = 0;
  // A nonzero value makes that callback return it at once, with pos and the recorded reads and
  // writes unchanged.
  abi::tresult readResult = 0, writeResult = 0, seekResult = 0, tellResult = 0;
  int32_t maxPerRead = INT32_MAX;  // hands out at most this many bytes per read
  int32_t extraReported = 0;       // reports more bytes than it gave
  int32_t writeShortBy = 0;
  bool pattern = true;  // off for huge streams, where only the length matters
  int reads = 0;
  std::vector<int32_t> readSizes;
  std::vector<uint8_t> written;

  FakeStream() { face.lpVtbl = &kVtbl; }
  static FakeStream* Self(void* p) { return reinterpret_cast<FakeStream*>(p); }

  static abi::tresult Read(void* self, void* buf, int32_t n, int32_t* got) {
    FakeStream* s = Self(self);
    ++s->reads;
    s->readSizes.push_back(n);
    if (s->readResult != 0) return s->readResult;
    // Clamped at 0 so a seek past the end reads nothing instead of a negative count.
    int64_t avail = std::max<int64_t>(0, s->length - s->pos);
    // Bytes given are the smallest of request, remaining and per-read cap, e.g. length 10000, pos
    // 9800, n 4096, cap 777 gives 200.
    int32_t k = static_cast<int32_t>(std::min<int64_t>({n, avail, s->maxPerRead}));
    if (s->pattern)
      for (int32_t i = 0; i < k; ++i) static_cast<uint8_t*>(buf)[i] = static_cast<uint8_t>((s->pos + i) % 251);
    s->pos += k;
    // A negative extraReported can make the reported count negative.
    if (got) *got = k + s->extraReported;
    return 0;
  }
  static abi::tresult Write(void* self, void* buf, int32_t n, int32_t* put) {
    FakeStream* s = Self(self);
    if (s->writeResult != 0) return s->writeResult;
    int32_t k = n - s->writeShortBy;
    s->written.insert(s->written.end(), static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + k);
    if (put) *put = k;
    return 0;
  }
  static abi::tresult Seek(void* self, int64_t p, int32_t mode, int64_t* res) {
    FakeStream* s = Self(self);
    if (s->seekResult != 0) return s->seekResult;
    // Any mode other than SeekSet or SeekCur is measured from the end.
    int64_t base = mode == SeekSet ? 0 : mode == SeekCur ? s->pos : s->length;
    s->pos = base + p;
    if (res) *res = s->pos;
    return 0;
  }
  static abi::tresult Tell(void* self, int64_t* p) {
    FakeStream* s = Self(self);
    if (s->tellResult != 0) return s->tellResult;
    *p = s->pos;
    return 0;
  }
  // The three FUnknown slots are null; no test calls them.
  static constexpr abi::IBStreamVtbl kVtbl = {{nullptr, nullptr, nullptr}, Read, Write, Seek, Tell};
};

// True when every byte equals the i % 251 pattern starting at stream offset from.
bool BytesMatch(const std::vector<uint8_t>& b, int64_t from) {
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] != static_cast<uint8_t>((from + static_cast<int64_t>(i)) % 251)) return false;
  }
  return true;
}

TEST(StreamWrapper, NilStreamAndEmptyBuffers) {
  StreamWrapper nil(nullptr);
  uint8_t b[4];
  EXPECT_TRUE(nil.Read(b).err.Is(ErrNilStream()));
  EXPECT_TRUE(nil.Write(b).err.Is(ErrNilStream()));
  EXPECT_TRUE(nil.Seek(0, SeekSet).err.Is(ErrNilStream()));
  EXPECT_TRUE(nil.Tell().err.Is(ErrNilStream()));
  EXPECT_TRUE(nil.ReadAll().err.Is(ErrNilStream()));
  FakeStream fs;
  StreamWrapper w(&fs.face);
  // An empty buffer succeeds without calling the host, as reads == 0 checks.
  EXPECT_FALSE(w.Read(std::span<uint8_t>()).err);
  EXPECT_EQ(fs.reads, 0);
}

TEST(StreamWrapper, HostFailuresBecomeStreamErrors) {
  FakeStream fs;
  fs.readResult = -1;
  StreamWrapper w(&fs.face);
  uint8_t b[4];
  CountResult r = w.Read(b);
  // The tresult is shown as eight hex digits of its 32-bit value, so -1 prints as 0xFFFFFFFF.
  EXPECT_EQ(r.err.Message(), "vst3: stream read failed with tresult 0xFFFFFFFF");
  EXPECT_TRUE(r.err.Is(ErrStreamFailure()));
  ASSERT_NE(r.err.As<StreamError>(), nullptr);
  EXPECT_EQ(r.err.As<StreamError>()->Code, -1);
  fs.writeResult = 1;
  EXPECT_EQ(w.Write(b).err.Message(), "vst3: stream write failed with tresult 0x00000001");
  fs.extraReported = -10;
  fs.readResult = 0;
  fs.length = 100;
  // Asking for 4 bytes with extraReported -10 reports -6, which the wrapper rejects as an invalid
  // length.
  EXPECT_TRUE(w.Read(b).err.Is(ErrInvalidLength()));
}

TEST(StreamWrapper, ShortWrite) {
  FakeStream fs;
  fs.writeShortBy = 1;
  StreamWrapper w(&fs.face);
  uint8_t b[10] = {};
  CountResult r = w.Write(b);
  // The count actually written (10 - 1 = 9) comes back together with the error.
  EXPECT_EQ(r.n, 9);
  EXPECT_TRUE(r.err.Is(ErrShortWrite()));
}

TEST(StreamWrapper, ReadAllFromCurrentPosition) {
  FakeStream fs;
  fs.length = 10000;
  fs.pos = 300;
  fs.maxPerRead = 777;  // the host hands out pieces
  BytesResult r = StreamWrapper(&fs.face).ReadAll();
  ASSERT_FALSE(r.err) << r.err.Message();
  // Reading starts at the current position, so 10000 - 300 = 9700 bytes, which come back in
  // 777-byte pieces.
  ASSERT_EQ(r.bytes.size(), 9700u);
  EXPECT_TRUE(BytesMatch(r.bytes, 300));
}

TEST(StreamWrapper, ReadAllAtEndIsEmptyAndKeepsPosition) {
  FakeStream fs;
  fs.length = 50;
  fs.pos = 50;
  BytesResult r = StreamWrapper(&fs.face).ReadAll();
  EXPECT_FALSE(r.err);
  EXPECT_TRUE(r.bytes.empty());
  // Reading at the end yields no bytes and leaves the host position where it was.
  EXPECT_EQ(fs.pos, 50);
}

TEST(StreamWrapper, ReadAllFallsBackToChunksWhenTellFails) {
  FakeStream fs;
  fs.length = 8192;
  fs.tellResult = 1;
  BytesResult r = StreamWrapper(&fs.face).ReadAll();
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.bytes.size(), 8192u);
  // With Tell failing, ReadAll requests 4096 bytes at a time until a read returns 0: 4096 + 4096 +
  // 0 for 8192 bytes.
  EXPECT_EQ(fs.readSizes, (std::vector<int32_t>{4096, 4096, 4096}));  // the last read returns 0
}

TEST(StreamWrapper, ChunkedReadContinuesPastShortReads) {
  FakeStream fs;
  fs.length = 10000;
  fs.seekResult = 1;
  fs.maxPerRead = 1000;
  BytesResult r = StreamWrapper(&fs.face).ReadAll();
  ASSERT_FALSE(r.err);
  ASSERT_EQ(r.bytes.size(), 10000u);
  EXPECT_TRUE(BytesMatch(r.bytes, 0));
}

TEST(StreamWrapper, OversizedStreamsFailOnBothPaths) {
  FakeStream direct;
  direct.length = MaxStreamSize + 1;
  EXPECT_TRUE(StreamWrapper(&direct.face).ReadAll().err.Is(ErrInvalidLength()));
  // The oversized length is rejected before any Read call.
  EXPECT_EQ(direct.reads, 0);
  FakeStream chunked;
  chunked.length = MaxStreamSize + 1;
  chunked.pattern = false;
  chunked.tellResult = 1;
  EXPECT_TRUE(StreamWrapper(&chunked.face).ReadAll().err.Is(ErrInvalidLength()));
}

TEST(StreamWrapper, HostReportingMoreThanAskedFails) {
  FakeStream fs;
  fs.length = 10;
  fs.extraReported = 5;
  // Asking for the 10 remaining bytes and being told 15 is an error.
  EXPECT_TRUE(StreamWrapper(&fs.face).ReadAll().err);
  FakeStream fc;
  fc.length = 10;
  fc.tellResult = 1;
  fc.extraReported = 5000;
  // On the chunked path a 4096-byte request reported as 10 + 5000 = 5010 gives ErrInvalidLength.
  EXPECT_TRUE(StreamWrapper(&fc.face).ReadAll().err.Is(ErrInvalidLength()));
}

TEST(Errors, CodesAndMessages) {
  // Known codes map to fixed messages; any other code gives "unknown error".
  EXPECT_EQ(MakeError(-5).Message(), "invalid length");
  EXPECT_EQ(MakeError(42).Message(), "unknown error");
  EXPECT_TRUE(MakeError(-3).Is(ErrNilStream()));
  EXPECT_FALSE(MakeError(-3).Is(ErrShortRead()));
  // Init must run before the IID tables hold anything but zeros.
  Init();
  EXPECT_EQ(IIDIComponent[0], 0xE8);
  EXPECT_EQ(IIDIComponent[15], 0x02);
  EXPECT_EQ(IIDFUnknown[8], 0xC0);
}

}  // namespace
}  // namespace tovrak::vst3
