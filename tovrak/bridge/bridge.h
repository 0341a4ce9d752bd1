// The module's native entry: the one IPluginFactory object and the module
// functions that the exported entry points forward to.
#pragma once

#include <atomic>
#include <cstdint>

#include "tovrak/bridge/abi/factory.h"

namespace tovrak::bridge {

struct PluginFactory {
  const abi::IPluginFactoryVtbl* vtbl;
  std::atomic<int32_t> refCount;
};

// Not 0 for true. Nothing is set up or torn down.
int tovrakModuleEntry(void* sharedLibraryHandle);
int tovrakModuleExit();
// The factory with one reference added for the caller; null when it cannot
// be allocated.
abi::IPluginFactory* tovrakGetPluginFactory();

abi::tresult factory_queryInterface(void* self, const char* iid, void** obj);
uint32_t factory_addRef(void* self);
uint32_t factory_release(void* self);
abi::tresult factory_getFactoryInfo(void* self, abi::PFactoryInfo* info);
int32_t factory_countClasses(void* self);
abi::tresult factory_getClassInfo(void* self, int32_t index, abi::PClassInfo* info);
abi::tresult factory_createInstance(void* self, const char* cid, const char* iid, void** obj);

// The invalid-argument result, for the package side's plug-view answers.
int32_t editor_invalid_argument();

}  // namespace tovrak::bridge
