/*
 * Wraps a host IBStream borrowed for a single call. The free functions dispatch through the
 * stream's table, and StreamWrapper turns each nonzero tresult into a StreamError; it returns
 * ErrNilStream when the stream or its table is null. ReadAll measures what remains with Tell and a
 * seek to the end, seeks back, then fills one buffer. If the host cannot tell or seek, it falls
 * back to readChunked, which appends fixed-size reads until one returns zero bytes.
 */
#include "tovrak/pkg/vst3/stream.h"

#include <algorithm>
#include <climits>

#include "tovrak/pkg/vst3/errors.h"
#include "tovrak/pkg/vst3/types.h"

namespace tovrak::vst3 {

abi::tresult streamRead(abi::IBStream* s, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  return s->lpVtbl->read(s, buffer, numBytes, numBytesRead);
}

abi::tresult streamWrite(abi::IBStream* s, void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  return s->lpVtbl->write(s, buffer, numBytes, numBytesWritten);
}

abi::tresult streamSeek(abi::IBStream* s, int64_t pos, int32_t mode, int64_t* result) {
  return s->lpVtbl->seek(s, pos, mode, result);
}

abi::tresult streamTell(abi::IBStream* s, int64_t* pos) { return s->lpVtbl->tell(s, pos); }

CountResult StreamWrapper::Read(std::span<uint8_t> buf) {
  if (!usable()) return {0, ErrNilStream()};
  if (buf.empty()) return {0, base::Error()};
  // Spans larger than INT32_MAX are read only partly; the caller sees the smaller count.
  int32_t want = static_cast<int32_t>(std::min<size_t>(buf.size(), INT32_MAX));
  int32_t got = 0;
  abi::tresult r = streamRead(stream_, buf.data(), want, &got);
  if (r != 0) return {0, MakeStreamError("read", r)};
  // A negative count from the host is refused rather than returned.
  if (got < 0) return {0, ErrInvalidLength()};
  return {got, base::Error()};
}

CountResult StreamWrapper::Write(std::span<const uint8_t> buf) {
  if (!usable()) return {0, ErrNilStream()};
  if (buf.empty()) return {0, base::Error()};
  int32_t want = static_cast<int32_t>(std::min<size_t>(buf.size(), INT32_MAX));
  int32_t put = 0;
  // The host's signature takes a mutable pointer; it only reads from it.
  abi::tresult r = streamWrite(stream_, const_cast<uint8_t*>(buf.data()), want, &put);
  if (r != 0) return {0, MakeStreamError("write", r)};
  // A short write reports the count the host gave together with ErrShortWrite.
  if (put != want) return {put, ErrShortWrite()};
  return {put, base::Error()};
}

PositionResult StreamWrapper::Seek(int64_t pos, int32_t origin) {
  if (!usable()) return {0, ErrNilStream()};
  int64_t result = 0;
  abi::tresult r = streamSeek(stream_, pos, origin, &result);
  if (r != 0) return {0, MakeStreamError("seek", r)};
  return {result, base::Error()};
}

PositionResult StreamWrapper::Tell() {
  if (!usable()) return {0, ErrNilStream()};
  int64_t result = 0;
  abi::tresult r = streamTell(stream_, &result);
  if (r != 0) return {0, MakeStreamError("tell", r)};
  return {result, base::Error()};
}

BytesResult StreamWrapper::ReadAll() {
  if (!usable()) return {{}, ErrNilStream()};
  PositionResult cur = Tell();
  if (cur.err) return readChunked();
  PositionResult end = Seek(0, SeekEnd);
  if (end.err) return readChunked();

  // Host positions are untrusted: compute the distance without overflow.
  int64_t remaining;
  // If the subtraction overflows, for example an end near INT64_MAX with a negative current
  // position, the distance counts as too large, and the MaxStreamSize check refuses it.
  if (__builtin_sub_overflow(end.pos, cur.pos, &remaining)) remaining = INT64_MAX;
  // Nothing remains, but the seek to the end moved the position, so it is restored before
  // returning empty.
  if (remaining <= 0) {
    PositionResult back = Seek(cur.pos, SeekSet);
    if (back.err) return {{}, back.err};
    return {{}, base::Error()};
  }
  if (remaining > MaxStreamSize) return {{}, ErrInvalidLength()};
  if (Seek(cur.pos, SeekSet).err) return readChunked();

  std::vector<uint8_t> buf(static_cast<size_t>(remaining));
  size_t filled = 0;
  while (filled < buf.size()) {
    size_t asked = buf.size() - filled;
    CountResult r = Read(std::span<uint8_t>(buf.data() + filled, asked));
    if (r.err) return {{}, r.err};
    // A stream shorter than its reported length ends the loop early, and the buffer is trimmed to
    // what was filled.
    if (r.n == 0) break;
    // A host that reports more bytes than were asked for is refused.
    if (static_cast<size_t>(r.n) > asked) return {{}, ErrInvalidLength()};
    filled += static_cast<size_t>(r.n);
  }
  buf.resize(filled);
  return {std::move(buf), base::Error()};
}

BytesResult StreamWrapper::readChunked() {
  std::vector<uint8_t> out;
  uint8_t chunk[readChunkSize];
  // Only a read of 0 bytes ends the stream: hosts may hand out fewer bytes
  // than asked in the middle of a stream.
  for (;;) {
    CountResult r = Read(std::span<uint8_t>(chunk, readChunkSize));
    if (r.err) return {{}, r.err};
    if (r.n == 0) break;
    if (r.n > readChunkSize) return {{}, ErrInvalidLength()};
    // The running total is capped at MaxStreamSize, so an endless stream fails instead of growing
    // without limit.
    if (out.size() + static_cast<size_t>(r.n) > static_cast<size_t>(MaxStreamSize)) return {{}, ErrInvalidLength()};
    out.insert(out.end(), chunk, chunk + r.n);
  }
  return {std::move(out), base::Error()};
}

}  // namespace tovrak::vst3
