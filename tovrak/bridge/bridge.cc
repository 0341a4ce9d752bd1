#include "tovrak/bridge/bridge.h"

#include <cstring>
#include <mutex>
#include <new>

#include "tovrak/bridge/component.h"
#include "tovrak/pkg/plugin/callbacks.h"

namespace tovrak::bridge {

namespace {

constexpr abi::IPluginFactoryVtbl factoryVtbl = {
    {factory_queryInterface, factory_addRef, factory_release},
    factory_getFactoryInfo,
    factory_countClasses,
    factory_getClassInfo,
    factory_createInstance,
};

// globalFactory is read and written under factoryMu, so that a GetPluginFactory
// racing the last release never touches a factory that is being freed.
std::mutex factoryMu;
PluginFactory* globalFactory = nullptr;

PluginFactory* asFactory(void* self) { return static_cast<PluginFactory*>(self); }

}  // namespace

int tovrakModuleEntry(void* sharedLibraryHandle) { return 1; }

int tovrakModuleExit() { return 1; }

// [UI thread]
abi::IPluginFactory* tovrakGetPluginFactory() {
  std::lock_guard lock(factoryMu);
  if (PluginFactory* f = globalFactory) {
    // A count already at 0 belongs to a factory whose last release is under
    // way: it frees itself, so a new one takes its place.
    int32_t n = f->refCount.load(std::memory_order_acquire);
    while (n > 0) {
      if (f->refCount.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) {
        return reinterpret_cast<abi::IPluginFactory*>(f);
      }
    }
  }
  auto* f = new (std::nothrow) PluginFactory{&factoryVtbl, {1}};
  if (f == nullptr) return nullptr;
  globalFactory = f;
  return reinterpret_cast<abi::IPluginFactory*>(f);
}

// [UI thread]
abi::tresult factory_queryInterface(void* self, const char* iid, void** obj) {
  if (iid == nullptr || obj == nullptr) return abi::kInvalidArgument;
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IPluginFactory)) {
    asFactory(self)->refCount.fetch_add(1, std::memory_order_relaxed);
    *obj = self;
    return abi::kResultOk;
  }
  *obj = nullptr;
  return abi::kNoInterface;
}

// [any thread]
uint32_t factory_addRef(void* self) {
  return uint32_t(asFactory(self)->refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

// [any thread]
uint32_t factory_release(void* self) {
  PluginFactory* f = asFactory(self);
  int32_t n = f->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    {
      std::lock_guard lock(factoryMu);
      if (globalFactory == f) globalFactory = nullptr;
    }
    delete f;
  }
  return uint32_t(n);
}

// [UI thread]
abi::tresult factory_getFactoryInfo(void* self, abi::PFactoryInfo* info) {
  if (info == nullptr) return abi::kInvalidArgument;
  return plugin::GoGetFactoryInfo(info->vendor, info->url, info->email, &info->flags);
}

// [UI thread]
int32_t factory_countClasses(void* self) { return plugin::GoCountClasses(); }

// [UI thread]
abi::tresult factory_getClassInfo(void* self, int32_t index, abi::PClassInfo* info) {
  if (info == nullptr) return abi::kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  return plugin::GoGetClassInfo(index, info->cid, &info->cardinality, info->category, info->name);
}

// [UI thread]
abi::tresult factory_createInstance(void* self, const char* cid, const char* iid, void** obj) {
  if (obj == nullptr) return abi::kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return abi::kInvalidArgument;
  Component* c = plugin::GoCreateInstance(cid);
  if (c == nullptr) return abi::kNoInterface;
  abi::tresult r = component_queryInterface(c, iid, obj);
  // The creation reference goes; without the interface it was the last one
  // and the instance is removed at once.
  component_release(c);
  if (r != abi::kResultOk) {
    *obj = nullptr;
    return abi::kNoInterface;
  }
  return abi::kResultOk;
}

}  // namespace tovrak::bridge

namespace tovrak::bridge {

int32_t editor_invalid_argument() { return abi::kInvalidArgument; }

}  // namespace tovrak::bridge
