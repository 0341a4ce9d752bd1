/*
 * A heap-backed IBStream whose function table routes host calls to these functions. The object
 * comes from calloc, so data, size, capacity and pos all start at zero. Writes grow the buffer by
 * doubling and keep every byte past the content zeroed. Reads copy from pos up to size. Seek and
 * Tell work only when seekable is set, and Release frees both the buffer and the object when the
 * count reaches zero.
 */
#include "tovrak/pkg/vst3/memstream.h"

#include <cstdlib>
#include <cstring>

namespace tovrak::vst3 {

namespace {

constexpr int64_t kInitialCapacity = 64;
// Doubling is refused once capacity exceeds this value, so capacities stay powers of two no larger
// than 2^41; a write whose end lies beyond that fails with out of memory.
constexpr int64_t kMaxCapacityBeforeDoubling = int64_t{1} << 40;  // 1 TiB

// The entries must follow the order of abi::IBStreamVtbl: the three FUnknown calls first, then
// read, write, seek and tell.
constexpr abi::IBStreamVtbl kMemStreamVtbl = {
    {goMemStreamQueryInterface, goMemStreamAddRef, goMemStreamRelease},
    goMemStreamRead,
    goMemStreamWrite,
    goMemStreamSeek,
    goMemStreamTell,
};

GoMemoryStream* Self(void* self) { return static_cast<GoMemoryStream*>(self); }

}  // namespace

GoMemoryStream* goMemStreamNew(int32_t seekable) {
  auto* s = static_cast<GoMemoryStream*>(std::calloc(1, sizeof(GoMemoryStream)));
  if (!s) return nullptr;
  s->lpVtbl = &kMemStreamVtbl;
  s->refCount = 1;
  s->seekable = seekable;
  return s;
}

abi::tresult goMemStreamQueryInterface(void* self, const char* iid, void** obj) {
  if (!self || !obj) return abi::kInvalidArgument;
  // A successful query adds a reference that the caller must release.
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IBStream)) {
    goMemStreamAddRef(self);
    *obj = self;
    return abi::kResultOk;
  }
  *obj = nullptr;
  return abi::kNoInterface;
}

uint32_t goMemStreamAddRef(void* self) {
  if (!self) return 0;
  return ++Self(self)->refCount;
}

uint32_t goMemStreamRelease(void* self) {
  if (!self) return 0;
  GoMemoryStream* s = Self(self);
  // A release on a count already at zero returns 0 and does not free again.
  if (s->refCount == 0) return 0;
  uint32_t n = --s->refCount;
  if (n == 0) {
    std::free(s->data);
    std::free(s);
  }
  return n;
}

abi::tresult goMemStreamRead(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  if (!self || numBytes < 0 || (!buffer && numBytes != 0)) return abi::kInvalidArgument;
  GoMemoryStream* s = Self(self);
  // After a seek past the end, pos exceeds size; avail is clamped to 0 so the read succeeds with 0
  // bytes.
  int64_t avail = s->size - s->pos;
  if (avail < 0) avail = 0;
  int64_t n = numBytes < avail ? numBytes : avail;
  if (n > 0) {
    std::memcpy(buffer, s->data + s->pos, static_cast<size_t>(n));
    s->pos += n;
  }
  if (numBytesRead) *numBytesRead = static_cast<int32_t>(n);
  return abi::kResultOk;
}

abi::tresult goMemStreamWrite(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  if (!self || numBytes < 0 || (!buffer && numBytes != 0)) return abi::kInvalidArgument;
  GoMemoryStream* s = Self(self);
  // A zero-byte write changes nothing, not even size, when pos lies past the end.
  if (numBytes == 0) {
    if (numBytesWritten) *numBytesWritten = 0;
    return abi::kResultOk;
  }
  // A position seeked far past the end must not wrap the end offset.
  int64_t end;
  if (__builtin_add_overflow(s->pos, static_cast<int64_t>(numBytes), &end)) return abi::kInvalidArgument;
  if (end > s->capacity) {
    // For example, a first write of 100 bytes starts from 64 and doubles once, to 128.
    int64_t cap = s->capacity > 0 ? s->capacity : kInitialCapacity;
    while (cap < end) {
      if (cap > kMaxCapacityBeforeDoubling) return abi::kOutOfMemory;
      cap *= 2;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(s->data, static_cast<size_t>(cap)));
    if (!grown) return abi::kOutOfMemory;
    // Bytes past the content read back as zeros after a seek beyond the end.
    std::memset(grown + s->size, 0, static_cast<size_t>(cap - s->size));
    s->data = grown;
    s->capacity = cap;
  }
  std::memcpy(s->data + s->pos, buffer, static_cast<size_t>(numBytes));
  s->pos = end;
  // Overwriting inside the content leaves size unchanged; size only grows.
  if (s->pos > s->size) s->size = s->pos;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return abi::kResultOk;
}

// There is no upper bound, so positions past the end are allowed. A negative result, or an
// overflow of pos or size plus the offset, is refused.
abi::tresult goMemStreamSeek(void* self, int64_t pos, int32_t mode, int64_t* result) {
  if (!self) return abi::kInvalidArgument;
  GoMemoryStream* s = Self(self);
  if (!s->seekable) return abi::kNotImplemented;
  int64_t next;
  switch (mode) {
    case abi::kIBSeekSet:
      next = pos;
      break;
    case abi::kIBSeekCur:
      if (__builtin_add_overflow(s->pos, pos, &next)) return abi::kInvalidArgument;
      break;
    case abi::kIBSeekEnd:
      if (__builtin_add_overflow(s->size, pos, &next)) return abi::kInvalidArgument;
      break;
    default:
      return abi::kInvalidArgument;
  }
  if (next < 0) return abi::kInvalidArgument;
  s->pos = next;
  if (result) *result = next;
  return abi::kResultOk;
}

abi::tresult goMemStreamTell(void* self, int64_t* pos) {
  if (!self || !pos) return abi::kInvalidArgument;
  GoMemoryStream* s = Self(self);
  if (!s->seekable) return abi::kNotImplemented;
  *pos = s->pos;
  return abi::kResultOk;
}

}  // namespace tovrak::vst3
