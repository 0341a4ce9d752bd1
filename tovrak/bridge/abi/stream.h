// IBStream: the host's byte stream for saved state (and the module's own
// in-memory stream).
#pragma once

#include "tovrak/bridge/abi/funknown.h"

namespace tovrak::abi {

inline constexpr int32_t kIBSeekSet = 0;
inline constexpr int32_t kIBSeekCur = 1;
inline constexpr int32_t kIBSeekEnd = 2;

struct IBStreamVtbl {
  FUnknownVtbl unknown;
  // The count and position out-pointers may be null.
  tresult (*read)(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
  tresult (*write)(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
  tresult (*seek)(void* self, int64_t pos, int32_t mode, int64_t* result);
  tresult (*tell)(void* self, int64_t* pos);
};

struct IBStream {
  const IBStreamVtbl* lpVtbl;
};

static_assert(offsetof(IBStreamVtbl, read) == 8 * 3);
static_assert(offsetof(IBStreamVtbl, tell) == 8 * 6);
static_assert(sizeof(IBStreamVtbl) == 8 * 7);

}  // namespace tovrak::abi
