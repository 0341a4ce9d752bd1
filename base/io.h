// Byte readers and writers with end-of-data errors, and little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace base {

// End of data: EOF when nothing of a field was left, ErrUnexpectedEOF when a
// field was cut off.
const Error& ErrEOF();
const Error& ErrUnexpectedEOF();
const Error& ErrShortWrite();

struct IoResult {
  size_t n = 0;
  Error err;
};

class Reader {
 public:
  // Reads up to p.size() bytes. Returns 0 bytes with ErrEOF at the end.
  virtual IoResult Read(std::span<uint8_t> p) = 0;

 protected:
  ~Reader() = default;
};

class Writer {
 public:
  virtual IoResult Write(std::span<const uint8_t> p) = 0;

 protected:
  ~Writer() = default;
};

// Reads exactly p.size() bytes: ErrEOF when none could be read, ErrUnexpectedEOF
// when only some could.
Error ReadFull(Reader& r, std::span<uint8_t> p);

// Reads and drops n bytes; returns how many were dropped and ErrEOF on an early end.
IoResult Discard(Reader& r, uint64_t n);

// Reads everything up to the end of data.
Error ReadAllFrom(Reader& r, std::vector<uint8_t>& out);

// Writes all of p; a writer that takes fewer bytes without an error gives ErrShortWrite.
Error WriteFull(Writer& w, std::span<const uint8_t> p);

// A reader over a byte span it does not own.
class BytesReader final : public Reader {
 public:
  explicit BytesReader(std::span<const uint8_t> data) : data_(data) {}
  IoResult Read(std::span<uint8_t> p) override;
  size_t Remaining() const { return data_.size() - pos_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// A growing in-memory writer.
class Buffer final : public Writer {
 public:
  IoResult Write(std::span<const uint8_t> p) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A view of another reader that ends after n bytes.
class LimitedReader final : public Reader {
 public:
  LimitedReader(Reader& r, uint64_t n) : r_(r), left_(n) {}
  IoResult Read(std::span<uint8_t> p) override;
  uint64_t Left() const { return left_; }

 private:
  Reader& r_;
  uint64_t left_;
};

// Little-endian fields.
Error ReadU32LE(Reader& r, uint32_t& v);
Error ReadI32LE(Reader& r, int32_t& v);
Error ReadU64LE(Reader& r, uint64_t& v);
Error ReadF64LE(Reader& r, double& v);
Error WriteU32LE(Writer& w, uint32_t v);
Error WriteI32LE(Writer& w, int32_t v);
Error WriteU64LE(Writer& w, uint64_t v);
Error WriteF64LE(Writer& w, double v);

inline void PutU32LE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU64LE(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t GetU32LE(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline uint64_t GetU64LE(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace base
