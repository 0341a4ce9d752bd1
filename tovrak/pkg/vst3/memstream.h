// A native in-memory IBStream. Its reference count is not atomic: share a
// stream between threads only under outside locking.
#pragma once

#include <cstdint>

#include "tovrak/bridge/abi/stream.h"

namespace tovrak::vst3 {

struct GoMemoryStream {
  const abi::IBStreamVtbl* lpVtbl;
  uint8_t* data;
  int64_t size;      // furthest point ever written
  int64_t capacity;  // bytes allocated
  int64_t pos;
  uint32_t refCount;
  int32_t seekable;
};

// A new stream with one reference, or null when memory runs out.
GoMemoryStream* goMemStreamNew(int32_t seekable);

abi::tresult goMemStreamQueryInterface(void* self, const char* iid, void** obj);
uint32_t goMemStreamAddRef(void* self);
uint32_t goMemStreamRelease(void* self);
abi::tresult goMemStreamRead(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
abi::tresult goMemStreamWrite(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
abi::tresult goMemStreamSeek(void* self, int64_t pos, int32_t mode, int64_t* result);
abi::tresult goMemStreamTell(void* self, int64_t* pos);

}  // namespace tovrak::vst3
