// The native object of one plug-in instance: IComponent (with IPluginBase),
// IAudioProcessor, IEditController, IMidiMapping and IUnitInfo faces sharing
// one identity and one atomic reference count. It holds no plug-in state, only
// the component number under which the package side files the instance; every
// method answers a fixed value or forwards to one callback with that number.
#pragma once

#include <atomic>
#include <cstdint>

#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"

namespace tovrak::bridge {

struct Component;

// Each face is the address of its sub-record, whose first word is its table;
// the back reference reaches the shared count and the component number.
struct AudioProcessorInterface {
  const abi::IAudioProcessorVtbl* lpVtbl;
  Component* component;
};

struct EditControllerInterface {
  const abi::IEditControllerVtbl* lpVtbl;
  Component* component;
};

struct MIDIMappingInterface {
  const abi::IMidiMappingVtbl* iface;
  Component* component;
};

struct ProgramInfoInterface {
  const abi::IUnitInfoVtbl* iface;
  abi::FUnknown* owner;
  uintptr_t componentID;
};

struct Component {
  const abi::IComponentVtbl* lpVtbl;  // the IComponent face is the object's address
  AudioProcessorInterface audioProcessor;
  EditControllerInterface editController;
  MIDIMappingInterface midiMapping;
  ProgramInfoInterface programs;
  std::atomic<int32_t> refCount;
  uintptr_t goComponent;  // never 0
};

// A new object with count 1 for the caller, or null when it cannot be
// allocated.
Component* createComponent(uintptr_t componentNumber);

// The unit-info face (program.cc).
void initProgramInfo(ProgramInfoInterface* unit, abi::FUnknown* owner, uintptr_t componentID);

// IComponent face; the other faces' FUnknown slots lead here.
abi::tresult component_queryInterface(void* self, const char* iid, void** obj);
uint32_t component_addRef(void* self);
uint32_t component_release(void* self);
abi::tresult component_initialize(void* self, abi::FUnknown* context);
abi::tresult component_terminate(void* self);
abi::tresult component_getControllerClassId(void* self, char* classId);
abi::tresult component_setIoMode(void* self, int32_t mode);
int32_t component_getBusCount(void* self, int32_t type, int32_t dir);
abi::tresult component_getBusInfo(void* self, int32_t type, int32_t dir, int32_t index, abi::BusInfo* bus);
abi::tresult component_getRoutingInfo(void* self, abi::RoutingInfo* inInfo, abi::RoutingInfo* outInfo);
abi::tresult component_activateBus(void* self, int32_t type, int32_t dir, int32_t index, abi::TBool state);
abi::tresult component_setActive(void* self, abi::TBool state);
abi::tresult component_setState(void* self, abi::IBStream* state);
abi::tresult component_getState(void* self, abi::IBStream* state);

}  // namespace tovrak::bridge
