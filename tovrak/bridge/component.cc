/*
 * Builds one heap object that answers the host as a component, an audio processor, an edit
 * controller, a MIDI mapping and a unit-info source. Each face is a record inside the Component
 * that holds its own table pointer and a back pointer to the Component. All faces share one
 * reference count. createComponent gives the object a starting count of 1, queryInterface hands
 * out faces, and the release that brings the count to 0 removes the instance. Except for the
 * answers fixed here, each method forwards to a plugin:: callback, keyed by the number stored at
 * creation.
 */
#include "tovrak/bridge/component.h"

#include <cstring>
#include <new>

#include "tovrak/bridge/view.h"
#include "tovrak/pkg/plugin/callbacks.h"

namespace tovrak::bridge {

namespace {

// The faces reach their object through the back reference in their record.
Component* fromComponent(void* self) { return static_cast<Component*>(self); }
// The host passes the face's own address, and the record begins with its table pointer. The cast
// therefore recovers the record, and its component field leads back to the shared object.
Component* fromAudio(void* self) { return static_cast<AudioProcessorInterface*>(self)->component; }
Component* fromController(void* self) { return static_cast<EditControllerInterface*>(self)->component; }
Component* fromMIDIMapping(void* self) { return static_cast<MIDIMappingInterface*>(self)->component; }
// The number given to createComponent. Every plugin:: callback uses it to identify this instance.
uintptr_t number(Component* c) { return c->goComponent; }

// --- IAudioProcessor face ---

// [any thread]
abi::tresult audio_queryInterface(void* self, const char* iid, void** obj) {
  // All faces share one count, so a reference taken through the audio face can be released through
  // any other face.
  return component_queryInterface(fromAudio(self), iid, obj);
}
uint32_t audio_addRef(void* self) { return component_addRef(fromAudio(self)); }
uint32_t audio_release(void* self) { return component_release(fromAudio(self)); }

// [UI thread, processing off]
abi::tresult audio_setBusArrangements(void* self, uint64_t* inputs, int32_t numIns, uint64_t* outputs,
                                      int32_t numOuts) {
  // The arrays and counts go through unchecked, so bounds checking is left to the callback.
  return plugin::GoAudioSetBusArrangements(number(fromAudio(self)), inputs, numIns, outputs, numOuts);
}

// [UI thread]
abi::tresult audio_getBusArrangement(void* self, int32_t dir, int32_t index, uint64_t* arr) {
  return plugin::GoAudioGetBusArrangement(number(fromAudio(self)), dir, index, arr);
}

// [UI thread]
abi::tresult audio_canProcessSampleSize(void* self, int32_t symbolicSampleSize) {
  return plugin::GoAudioCanProcessSampleSize(number(fromAudio(self)), symbolicSampleSize);
}

// [UI thread]
uint32_t audio_getLatencySamples(void* self) { return plugin::GoAudioGetLatencySamples(number(fromAudio(self))); }

// [UI thread, processing off]
abi::tresult audio_setupProcessing(void* self, abi::ProcessSetup* setup) {
  return plugin::GoAudioSetupProcessing(number(fromAudio(self)), setup);
}

// [UI thread or audio thread, as the host chooses]
abi::tresult audio_setProcessing(void* self, abi::TBool state) {
  // TBool is already uint8_t; the cast only makes the width explicit at the call.
  return plugin::GoAudioSetProcessing(number(fromAudio(self)), uint8_t(state));
}

// [audio thread]
abi::tresult audio_process(void* self, abi::ProcessData* data) {
  // No lock is taken here: the host's ProcessData pointer goes straight through on the audio
  // thread.
  return plugin::GoAudioProcess(number(fromAudio(self)), data);
}

// [UI thread]
uint32_t audio_getTailSamples(void* self) { return plugin::GoAudioGetTailSamples(number(fromAudio(self))); }

// --- IEditController face ---

// [any thread]
abi::tresult controller_queryInterface(void* self, const char* iid, void** obj) {
  return component_queryInterface(fromController(self), iid, obj);
}
uint32_t controller_addRef(void* self) { return component_addRef(fromController(self)); }
uint32_t controller_release(void* self) { return component_release(fromController(self)); }

// [UI thread] The controller is the component: its own set-up does nothing.
abi::tresult controller_initialize(void* self, abi::FUnknown* context) { return abi::kResultOk; }
abi::tresult controller_terminate(void* self) { return abi::kResultOk; }

// [UI thread]
abi::tresult controller_setComponentState(void* self, abi::IBStream* state) {
  return plugin::GoEditControllerSetComponentState(number(fromController(self)), state);
}

// [UI thread]
abi::tresult controller_setState(void* self, abi::IBStream* state) {
  return plugin::GoEditControllerSetState(number(fromController(self)), state);
}

// [UI thread]
abi::tresult controller_getState(void* self, abi::IBStream* state) {
  return plugin::GoEditControllerGetState(number(fromController(self)), state);
}

// [UI thread]
int32_t controller_getParameterCount(void* self) {
  return plugin::GoEditControllerGetParameterCount(number(fromController(self)));
}

// [UI thread]
abi::tresult controller_getParameterInfo(void* self, int32_t paramIndex, abi::ParameterInfo* info) {
  return plugin::GoEditControllerGetParameterInfo(number(fromController(self)), paramIndex, info);
}

// [UI thread]
abi::tresult controller_getParamStringByValue(void* self, uint32_t id, double valueNormalized, char16_t* string) {
  // A null output buffer is rejected before the callback runs, so the callback never sees one.
  if (string == nullptr) return abi::kInvalidArgument;
  return plugin::GoEditControllerGetParamStringByValue(number(fromController(self)), id, valueNormalized, string);
}

// [UI thread]
abi::tresult controller_getParamValueByString(void* self, uint32_t id, char16_t* string, double* valueNormalized) {
  // Rejects a null input string here, the same way as for the output buffer above.
  if (string == nullptr) return abi::kInvalidArgument;
  return plugin::GoEditControllerGetParamValueByString(number(fromController(self)), id, string, valueNormalized);
}

// [UI thread]
double controller_normalizedParamToPlain(void* self, uint32_t id, double valueNormalized) {
  return plugin::GoEditControllerNormalizedParamToPlain(number(fromController(self)), id, valueNormalized);
}

// [UI thread]
double controller_plainParamToNormalized(void* self, uint32_t id, double plainValue) {
  return plugin::GoEditControllerPlainParamToNormalized(number(fromController(self)), id, plainValue);
}

// [UI thread]
double controller_getParamNormalized(void* self, uint32_t id) {
  return plugin::GoEditControllerGetParamNormalized(number(fromController(self)), id);
}

// [UI thread]
abi::tresult controller_setParamNormalized(void* self, uint32_t id, double value) {
  return plugin::GoEditControllerSetParamNormalized(number(fromController(self)), id, value);
}

// [UI thread]
abi::tresult controller_setComponentHandler(void* self, abi::IComponentHandler* handler) {
  return plugin::GoEditControllerSetComponentHandler(number(fromController(self)), handler);
}

// [UI thread] Only the name "editor" (exactly) makes a view; the view holds
// this face for its whole life.
abi::IPlugView* controller_createView(void* self, const char* name) {
  // strcmp requires an exact match, so "Editor" or "editor " gets null, and a null name also gets
  // null rather than crashing.
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  // self is the controller face itself, not the Component, so the view is tied to that face.
  return createPlugView(static_cast<abi::IEditController*>(self), number(fromController(self)));
}

// --- IMidiMapping face ---

// [any thread]
abi::tresult midi_mapping_query_interface(void* self, const char* iid, void** obj) {
  return component_queryInterface(fromMIDIMapping(self), iid, obj);
}
uint32_t midi_mapping_add_ref(void* self) { return component_addRef(fromMIDIMapping(self)); }
uint32_t midi_mapping_release(void* self) { return component_release(fromMIDIMapping(self)); }

// [UI thread]
abi::tresult midi_mapping_assignment(void* self, int32_t busIndex, int16_t channel, int16_t midiControllerNumber,
                                     uint32_t* id) {
  // Rejects a null id before the callback, so the callback always has somewhere to write the
  // parameter id.
  if (id == nullptr) return abi::kInvalidArgument;
  return plugin::GoGetMIDIControllerAssignment(number(fromMIDIMapping(self)), busIndex, channel,
                                               midiControllerNumber, id);
}

// The entries must follow the slot order of the structs, because the host calls by offset.
// initialize and terminate come right after FUnknown's three slots, which lets the object answer
// for IPluginBase too.
constexpr abi::IComponentVtbl componentVtbl = {
    {{component_queryInterface, component_addRef, component_release}, component_initialize, component_terminate},
    component_getControllerClassId,
    component_setIoMode,
    component_getBusCount,
    component_getBusInfo,
    component_getRoutingInfo,
    component_activateBus,
    component_setActive,
    component_setState,
    component_getState,
};

// Routes the IAudioProcessor slots to the audio_ wrappers, which reach the Component through the
// face's back pointer.
constexpr abi::IAudioProcessorVtbl audioProcessorVtbl = {
    {audio_queryInterface, audio_addRef, audio_release},
    audio_setBusArrangements,
    audio_getBusArrangement,
    audio_canProcessSampleSize,
    audio_getLatencySamples,
    audio_setupProcessing,
    audio_setProcessing,
    audio_process,
    audio_getTailSamples,
};

// The order here matches IEditControllerVtbl slot for slot, ending with createView.
constexpr abi::IEditControllerVtbl editControllerVtbl = {
    {controller_queryInterface, controller_addRef, controller_release},
    controller_initialize,
    controller_terminate,
    controller_setComponentState,
    controller_setState,
    controller_getState,
    controller_getParameterCount,
    controller_getParameterInfo,
    controller_getParamStringByValue,
    controller_getParamValueByString,
    controller_normalizedParamToPlain,
    controller_plainParamToNormalized,
    controller_getParamNormalized,
    controller_setParamNormalized,
    controller_setComponentHandler,
    controller_createView,
};

// One own slot, the controller assignment query.
constexpr abi::IMidiMappingVtbl midiMappingVtbl = {
    {midi_mapping_query_interface, midi_mapping_add_ref, midi_mapping_release},
    midi_mapping_assignment,
};

}  // namespace

// Returns null when allocation fails. The single reference it starts with belongs to the caller;
// factory_createInstance takes a face through queryInterface and then drops this one.
Component* createComponent(uintptr_t componentNumber) {
  auto* c = new (std::nothrow) Component;
  if (c == nullptr) return nullptr;
  c->lpVtbl = &componentVtbl;
  c->audioProcessor = {&audioProcessorVtbl, c};
  c->editController = {&editControllerVtbl, c};
  c->midiMapping = {&midiMappingVtbl, c};
  // The program-info record receives the object as its FUnknown, together with the same number the
  // callbacks use.
  initProgramInfo(&c->programs, reinterpret_cast<abi::FUnknown*>(c), componentNumber);
  // The creation reference. It is set before the pointer is returned, so the first queryInterface
  // brings the count to 2.
  c->refCount.store(1, std::memory_order_relaxed);
  c->goComponent = componentNumber;
  return c;
}

// [any thread]
abi::tresult component_queryInterface(void* self, const char* iid, void** obj) {
  if (iid == nullptr || obj == nullptr) return abi::kInvalidArgument;
  Component* c = fromComponent(self);
  void* face = nullptr;
  // These three IDs all resolve to the object itself. Its first word is componentVtbl, which
  // begins with FUnknown's slots followed by initialize and terminate.
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IPluginBase) ||
      abi::SameID(iid, abi::kIID_IComponent)) {
    face = c;
  } else if (abi::SameID(iid, abi::kIID_IAudioProcessor)) {
    face = &c->audioProcessor;
  } else if (abi::SameID(iid, abi::kIID_IEditController)) {
    face = &c->editController;
  } else if (abi::SameID(iid, abi::kIID_IUnitInfo)) {
    // Unit info is offered only while the program-list count is non-zero; otherwise the host gets
    // kNoInterface.
    if (plugin::GoFactoryProgramListCount(c->goComponent) != 0) face = &c->programs;
  } else if (abi::SameID(iid, abi::kIID_IMidiMapping)) {
    // The MIDI mapping face is likewise handed out only when the callback reports a mapping.
    if (plugin::GoHasMIDIControllerMapping(c->goComponent) != 0) face = &c->midiMapping;
  }
  // An unknown or declined ID writes null to *obj and leaves the count untouched.
  if (face == nullptr) {
    *obj = nullptr;
    return abi::kNoInterface;
  }
  // A reference is added only on success, on the count that every face shares.
  c->refCount.fetch_add(1, std::memory_order_relaxed);
  *obj = face;
  return abi::kResultOk;
}

// [any thread]
uint32_t component_addRef(void* self) {
  // fetch_add returns the old value, so adding 1 reports the new count: from 1, the call returns
  // 2.
  return uint32_t(fromComponent(self)->refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

// [any thread] The release that reaches 0, whichever face it came through,
// removes the instance and frees the object.
uint32_t component_release(void* self) {
  Component* c = fromComponent(self);
  // fetch_sub returns the old value, so 1 becomes n = 0. acq_rel makes other threads' earlier
  // writes visible before the object is freed.
  int32_t n = c->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    // The instance is removed under its number before the memory goes. The return uses n, because
    // c must not be touched after delete.
    plugin::GoReleaseComponent(c->goComponent);
    delete c;
  }
  return uint32_t(n);
}

// [UI thread]
abi::tresult component_initialize(void* self, abi::FUnknown* context) {
  return plugin::GoComponentInitialize(number(fromComponent(self)), context);
}

// [UI thread]
abi::tresult component_terminate(void* self) { return plugin::GoComponentTerminate(number(fromComponent(self))); }

// [UI thread] Component and controller are one object: there is no separate
// controller class.
abi::tresult component_getControllerClassId(void* self, char* classId) { return abi::kNotImplemented; }

// [UI thread]
abi::tresult component_setIoMode(void* self, int32_t mode) {
  return plugin::GoComponentSetIoMode(number(fromComponent(self)), mode);
}

// [UI thread]
int32_t component_getBusCount(void* self, int32_t type, int32_t dir) {
  return plugin::GoComponentGetBusCount(number(fromComponent(self)), type, dir);
}

// [UI thread]
abi::tresult component_getBusInfo(void* self, int32_t type, int32_t dir, int32_t index, abi::BusInfo* bus) {
  return plugin::GoComponentGetBusInfo(number(fromComponent(self)), type, dir, index, bus);
}

// [UI thread]
abi::tresult component_getRoutingInfo(void* self, abi::RoutingInfo* inInfo, abi::RoutingInfo* outInfo) {
  // Always reports not implemented, whatever arguments it is given.
  return abi::kNotImplemented;
}

// [UI thread]
abi::tresult component_activateBus(void* self, int32_t type, int32_t dir, int32_t index, abi::TBool state) {
  // TBool is widened explicitly, the same way as in setProcessing.
  return plugin::GoComponentActivateBus(number(fromComponent(self)), type, dir, index, uint8_t(state));
}

// [UI thread]
abi::tresult component_setActive(void* self, abi::TBool state) {
  // Activation goes straight to the callback; no state is kept on this side.
  return plugin::GoComponentSetActive(number(fromComponent(self)), uint8_t(state));
}

// [UI thread]
abi::tresult component_setState(void* self, abi::IBStream* state) {
  // The host's stream is passed through as is, and reading it is left to the callback.
  return plugin::GoComponentSetState(number(fromComponent(self)), state);
}

// [UI thread]
abi::tresult component_getState(void* self, abi::IBStream* state) {
  // The callback writes the state into the host's stream.
  return plugin::GoComponentGetState(number(fromComponent(self)), state);
}

}  // namespace tovrak::bridge
