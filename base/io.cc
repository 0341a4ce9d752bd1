/*
 * Implements the byte reader and writer helpers over the Reader and Writer interfaces. ReadFull,
 * Discard and ReadAllFrom loop over Read, clamp each reported count to what was asked, and turn
 * end of data into the shared EOF sentinels. The little-endian field readers and writers go
 * through ReadFull and WriteFull, so a cut-off field reports ErrUnexpectedEOF.
 */
#include "base/io.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace base {

// Each sentinel is one static node made once, so Is() finds it by identity.
const Error& ErrEOF() {
  static const Error e = Error::New("EOF");
  return e;
}

const Error& ErrUnexpectedEOF() {
  static const Error e = Error::New("unexpected EOF");
  return e;
}

const Error& ErrShortWrite() {
  static const Error e = Error::New("short write");
  return e;
}

Error ReadFull(Reader& r, std::span<uint8_t> p) {
  size_t got = 0;
  while (got < p.size()) {
    IoResult res = r.Read(p.subspan(got));
    // A read that fills p ends the loop before its error is looked at, so the last bytes arriving
    // together with EOF still succeed.
    got += std::min(res.n, p.size() - got);
    if (got >= p.size()) break;
    if (res.err) {
      if (res.err.Is(ErrEOF())) return got == 0 ? ErrEOF() : ErrUnexpectedEOF();
      return res.err;
    }
    if (res.n == 0) {
      // A reader that makes no progress without an error would loop forever.
      return got == 0 ? ErrEOF() : ErrUnexpectedEOF();
    }
  }
  return Error();
}

IoResult Discard(Reader& r, uint64_t n) {
  uint8_t buf[4096];
  IoResult out;
  while (out.n < n) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, n - out.n));
    IoResult res = r.Read(std::span<uint8_t>(buf, want));
    out.n += std::min(res.n, want);
    if (res.err) {
      out.err = res.err;
      return out;
    }
    if (res.n == 0) {
      out.err = ErrEOF();
      return out;
    }
  }
  return out;
}

Error ReadAllFrom(Reader& r, std::vector<uint8_t>& out) {
  uint8_t buf[4096];
  for (;;) {
    IoResult res = r.Read(std::span<uint8_t>(buf, sizeof buf));
    // EOF ends the read without error, as does a read of zero bytes with no error.
    out.insert(out.end(), buf, buf + std::min(res.n, sizeof buf));
    if (res.err) return res.err.Is(ErrEOF()) ? Error() : res.err;
    if (res.n == 0) return Error();
  }
}

Error WriteFull(Writer& w, std::span<const uint8_t> p) {
  IoResult res = w.Write(p);
  if (res.err) return res.err;
  if (res.n != p.size()) return ErrShortWrite();
  return Error();
}

IoResult BytesReader::Read(std::span<uint8_t> p) {
  // At the end, an empty p gets no error; otherwise data comes back with no error, and EOF arrives
  // only on the next call.
  if (pos_ >= data_.size()) return {0, p.empty() ? Error() : ErrEOF()};
  size_t n = std::min(p.size(), data_.size() - pos_);
  if (n > 0) std::memcpy(p.data(), data_.data() + pos_, n);
  pos_ += n;
  return {n, Error()};
}

IoResult Buffer::Write(std::span<const uint8_t> p) {
  bytes_.insert(bytes_.end(), p.begin(), p.end());
  return {p.size(), Error()};
}

IoResult LimitedReader::Read(std::span<uint8_t> p) {
  // After n bytes it reports EOF without calling the wrapped reader; p is cut to what is left, and
  // the subtraction is clamped in case the wrapped reader reports more.
  if (left_ == 0) return {0, ErrEOF()};
  if (p.size() > left_) p = p.first(static_cast<size_t>(left_));
  IoResult res = r_.Read(p);
  left_ -= std::min<uint64_t>(res.n, left_);
  return res;
}

namespace {

template <size_t N>
Error ReadBytes(Reader& r, uint8_t (&b)[N]) {
  return ReadFull(r, std::span<uint8_t>(b, N));
}

}  // namespace

Error ReadU32LE(Reader& r, uint32_t& v) {
  uint8_t b[4];
  if (Error e = ReadBytes(r, b)) return e;
  v = GetU32LE(b);
  return Error();
}

Error ReadI32LE(Reader& r, int32_t& v) {
  uint32_t u;
  if (Error e = ReadU32LE(r, u)) return e;
  // The conversion keeps the two's-complement bits, e.g. 0xFFFFFFFF reads as -1.
  v = static_cast<int32_t>(u);
  return Error();
}

Error ReadU64LE(Reader& r, uint64_t& v) {
  uint8_t b[8];
  if (Error e = ReadBytes(r, b)) return e;
  v = GetU64LE(b);
  return Error();
}

Error ReadF64LE(Reader& r, double& v) {
  uint64_t u;
  if (Error e = ReadU64LE(r, u)) return e;
  v = std::bit_cast<double>(u);
  return Error();
}

Error WriteU32LE(Writer& w, uint32_t v) {
  uint8_t b[4];
  PutU32LE(b, v);
  return WriteFull(w, b);
}

Error WriteI32LE(Writer& w, int32_t v) { return WriteU32LE(w, static_cast<uint32_t>(v)); }

Error WriteU64LE(Writer& w, uint64_t v) {
  uint8_t b[8];
  PutU64LE(b, v);
  return WriteFull(w, b);
}

Error WriteF64LE(Writer& w, double v) { return WriteU64LE(w, std::bit_cast<uint64_t>(v)); }

}  // namespace base
