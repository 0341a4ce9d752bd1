// The component table: component numbers to instances, and each instance's
// hold on the host's component handler.
//
// Numbers are issued from 1 upward and never reused, so a callback that
// arrives with the number of a released instance finds nothing. Lookups on
// the audio thread take no lock: the table's storage never moves (fixed
// segments, made on first use and never freed) and each slot is an atomic
// pointer; filing and removal are serialised by componentsMu.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string_view>

#include "base/error.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/pkg/plugin/component.h"

namespace tovrak::bridge {
struct Component;
}

namespace tovrak::plugin {

// One instance's entry, owned by the table from filing until final release.
struct componentWrapper {
  componentWrapper() = default;
  componentWrapper(const componentWrapper&) = delete;
  componentWrapper& operator=(const componentWrapper&) = delete;
  ~componentWrapper();

  // Takes a host reference on the new handler (or clears with null) and
  // releases the previous one.
  void setComponentHandler(abi::IComponentHandler* handler);
  void releaseComponentHandler();
  // The handler with a host reference added for the caller, or null. Every
  // call to the host holds one, so a concurrent change cannot free the
  // handler under the call.
  abi::IComponentHandler* retainComponentHandler() const;

  void notifyParamBeginEdit(uint32_t id) const;
  void notifyParamPerformEdit(uint32_t id, double valueNormalized) const;
  void notifyParamEndEdit(uint32_t id) const;
  void notifyLatencyChanged() const;
  // IComponentHandler2::setDirty(true); ErrNotImplemented without a handler,
  // without that interface or for any answer but 0.
  base::Error markEditorDirty() const;

  // The callback layer's trace of calls it answers itself.
  void traceHostCall(std::string_view method, int64_t value) const;

  std::unique_ptr<Component> component;
  bridge::Component* handle = nullptr;  // the native object
  uintptr_t id = 0;
  abi::IComponentHandler* componentHandler = nullptr;
  mutable std::shared_mutex handlerMu;
};

inline constexpr uintptr_t componentSegmentBits = 10;
inline constexpr uintptr_t componentSegmentSize = uintptr_t(1) << componentSegmentBits;
inline constexpr uintptr_t maxComponentSegments = 16384;  // about 16.7 million numbers per load

// Files the wrapper under the next number and returns that number; 0 when
// the numbers or the memory run out (the wrapper is then dropped).
uintptr_t registerComponent(std::unique_ptr<componentWrapper> wrapper);
// Empties the number's entry and hands the wrapper back; null when nothing
// was filed there.
std::unique_ptr<componentWrapper> unregisterComponent(uintptr_t number);
// [any thread, no lock] The wrapper or component filed under the number;
// null for 0, for numbers never issued (or negative as signed) and for
// released instances.
componentWrapper* getWrapper(uintptr_t number);
Component* getComponent(uintptr_t number);

}  // namespace tovrak::plugin
