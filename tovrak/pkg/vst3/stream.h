// Reading and writing the host's IBStream for the length of one call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "tovrak/bridge/abi/stream.h"

namespace tovrak::vst3 {

// The native calls into the host's stream: each passes its arguments through
// and returns the host's result unchanged.
abi::tresult streamRead(abi::IBStream* s, void* buffer, int32_t numBytes, int32_t* numBytesRead);
abi::tresult streamWrite(abi::IBStream* s, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
abi::tresult streamSeek(abi::IBStream* s, int64_t pos, int32_t mode, int64_t* result);
abi::tresult streamTell(abi::IBStream* s, int64_t* pos);

struct CountResult {
  int32_t n = 0;
  base::Error err;
};

struct PositionResult {
  int64_t pos = 0;
  base::Error err;
};

struct BytesResult {
  std::vector<uint8_t> bytes;
  base::Error err;
};

// Takes no reference on the stream and never releases it.
class StreamWrapper {
 public:
  explicit StreamWrapper(abi::IBStream* stream) : stream_(stream) {}

  CountResult Read(std::span<uint8_t> buf);
  CountResult Write(std::span<const uint8_t> buf);
  PositionResult Seek(int64_t pos, int32_t origin);
  PositionResult Tell();
  // Everything from the current position to the end, at most MaxStreamSize bytes.
  BytesResult ReadAll();

 private:
  bool usable() const { return stream_ != nullptr && stream_->lpVtbl != nullptr; }
  BytesResult readChunked();

  abi::IBStream* stream_;
};

inline StreamWrapper NewStreamWrapper(abi::IBStream* stream) { return StreamWrapper(stream); }

}  // namespace tovrak::vst3
