// IPluginFactory (version 1) and the records it fills.
#pragma once

#include "tovrak/bridge/abi/funknown.h"

namespace tovrak::abi {

// Equals INT32_MAX, the largest value that the int32 cardinality field of PClassInfo can hold.
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr int32_t kFactoryFlagUnicode = 16;
inline constexpr char kAudioModuleClass[] = "Audio Module Class";

// Texts are 8-bit and zero-terminated.
struct PFactoryInfo {
  char vendor[64];
  char url[256];
  char email[128];
  int32_t flags;
};

// cid is a 16-byte ID with no terminator. category and name are fixed-width text fields, and their
// sizes set the offsets asserted below.
struct PClassInfo {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char name[64];
};

// The layout is pinned because the host reads these records by offset: 64 + 256 + 128 = 448, so
// the 4-byte flags lands at 448 with no padding, giving 452 bytes in all.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);
// The same check for PClassInfo: 16 + 4 + 32 + 64 = 116. The char arrays never break the 4-byte
// alignment of cardinality at offset 16.
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

struct IPluginFactoryVtbl {
  FUnknownVtbl unknown;
  tresult (*getFactoryInfo)(void* self, PFactoryInfo* info);
  int32_t (*countClasses)(void* self);
  tresult (*getClassInfo)(void* self, int32_t index, PClassInfo* info);
  // cid and iid point to 16 raw bytes, not to text.
  tresult (*createInstance)(void* self, const char* cid, const char* iid, void** obj);
};

struct IPluginFactory {
  const IPluginFactoryVtbl* lpVtbl;
};

// Each slot is an 8-byte function pointer. FUnknown's three slots fill bytes 0–23, so
// getFactoryInfo is at 24, createInstance is the seventh slot at 48, and the table is 56 bytes.
static_assert(offsetof(IPluginFactoryVtbl, getFactoryInfo) == 8 * 3);
static_assert(offsetof(IPluginFactoryVtbl, createInstance) == 8 * 6);
static_assert(sizeof(IPluginFactoryVtbl) == 8 * 7);

}  // namespace tovrak::abi
