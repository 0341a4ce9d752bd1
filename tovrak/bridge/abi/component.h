// IPluginBase and IComponent, with the bus records.
#pragma once

#include "tovrak/bridge/abi/funknown.h"
#include "tovrak/bridge/abi/stream.h"

namespace tovrak::abi {

// Plain C mirrors of the VST3 IPluginBase and IComponent interfaces: constants, fixed-layout
// records and function-pointer tables whose slot order must match the host's. An object is reached
// through a pointer to a struct whose first member points at its table, and each call passes that
// object back as self. The static asserts pin sizes and offsets so that any reordering fails to
// compile.
inline constexpr int32_t kAudio = 0;
inline constexpr int32_t kEvent = 1;
inline constexpr int32_t kInput = 0;
inline constexpr int32_t kOutput = 1;
inline constexpr int32_t kMain = 0;
inline constexpr int32_t kAux = 1;
// Bus flags are distinct bits, so BusInfo.flags can carry both, kDefaultActive | kIsControlVoltage
// being 3.
inline constexpr uint32_t kDefaultActive = 1;
inline constexpr uint32_t kIsControlVoltage = 2;

inline constexpr int32_t kIoModeSimple = 0;
inline constexpr int32_t kIoModeAdvanced = 1;
inline constexpr int32_t kIoModeOfflineProcessing = 2;

struct BusInfo {
  int32_t mediaType;
  int32_t direction;
  int32_t channelCount;
  char16_t name[128];
  int32_t busType;
  uint32_t flags;
};

struct RoutingInfo {
  int32_t mediaType;
  int32_t busIndex;
  int32_t channel;
};

// Three int32 fields take 12 bytes and the 128 UTF-16 units of name take 256, so busType lands at
// 268, flags at 272, and the record is 276 bytes.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);

struct IPluginBaseVtbl {
  FUnknownVtbl unknown;
  tresult (*initialize)(void* self, FUnknown* context);
  tresult (*terminate)(void* self);
};

struct IComponentVtbl {
  IPluginBaseVtbl base;
  tresult (*getControllerClassId)(void* self, char* classId);
  tresult (*setIoMode)(void* self, int32_t mode);
  int32_t (*getBusCount)(void* self, int32_t type, int32_t dir);
  tresult (*getBusInfo)(void* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
  tresult (*getRoutingInfo)(void* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
  tresult (*activateBus)(void* self, int32_t type, int32_t dir, int32_t index, TBool state);
  tresult (*setActive)(void* self, TBool state);
  tresult (*setState)(void* self, IBStream* state);
  tresult (*getState)(void* self, IBStream* state);
};

struct IComponent {
  const IComponentVtbl* lpVtbl;
};

// Slots are 8 bytes, so these hold only where function pointers are 64-bit; initialize at slot 3
// means the FUnknown table fills the first three.
static_assert(offsetof(IComponentVtbl, base.initialize) == 8 * 3);
static_assert(offsetof(IComponentVtbl, getControllerClassId) == 8 * 5);
static_assert(offsetof(IComponentVtbl, getState) == 8 * 13);
static_assert(sizeof(IComponentVtbl) == 8 * 14);

}  // namespace tovrak::abi
