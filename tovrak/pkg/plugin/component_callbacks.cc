// Callbacks of the component object's IComponent, IAudioProcessor and
// IEditController faces. Each finds its instance by number and answers as
// for a missing instance when there is none: 1 for a result code, 0 for a
// count or a value.
#include <cstring>

#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/table.h"

namespace tovrak::plugin {

namespace {

abi::tresult result(const base::Error& err) { return err ? abi::kResultFalse : abi::kResultOk; }

// Operations not served yet answer failure under the guard.
abi::tresult unserved(const char* name, uintptr_t number) {
  return recoverPanicResult(name, [&] { return abi::kResultFalse; });
}

}  // namespace

// [UI thread]
abi::tresult GoComponentInitialize(uintptr_t number, abi::FUnknown* context) {
  return recoverPanicResult("GoComponentInitialize", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->Initialize(context));
  });
}

// [UI thread]
abi::tresult GoComponentTerminate(uintptr_t number) {
  return recoverPanicResult("GoComponentTerminate", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->Terminate());
  });
}

// [UI thread] The native getControllerClassId answers by itself; this stays
// for a host-side controller class, should one ever exist.
void GoComponentGetControllerClassId(uintptr_t number, char* classId) {
  recoverPanic("GoComponentGetControllerClassId", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return;
    std::array<uint8_t, 16> cid = c->GetControllerClassID();
    faultIfNull(classId);
    std::memcpy(classId, cid.data(), cid.size());
  });
}

// [UI thread]
abi::tresult GoComponentSetIoMode(uintptr_t number, int32_t mode) {
  return recoverPanicResult("GoComponentSetIoMode", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->SetIOMode(mode));
  });
}

// [UI thread]
int32_t GoComponentGetBusCount(uintptr_t number, int32_t type, int32_t dir) {
  return recoverPanic("GoComponentGetBusCount", int32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetBusCount(type, dir) : 0;
  });
}

abi::tresult GoComponentGetBusInfo(uintptr_t number, int32_t type, int32_t dir, int32_t index, abi::BusInfo* bus) {
  return unserved("GoComponentGetBusInfo", number);
}

abi::tresult GoComponentActivateBus(uintptr_t number, int32_t type, int32_t dir, int32_t index, uint8_t state) {
  return unserved("GoComponentActivateBus", number);
}

abi::tresult GoComponentSetActive(uintptr_t number, uint8_t state) { return unserved("GoComponentSetActive", number); }

abi::tresult GoComponentSetState(uintptr_t number, abi::IBStream* stream) {
  return unserved("GoComponentSetState", number);
}

abi::tresult GoComponentGetState(uintptr_t number, abi::IBStream* stream) {
  return unserved("GoComponentGetState", number);
}

abi::tresult GoAudioSetBusArrangements(uintptr_t number, uint64_t* inputs, int32_t numIns, uint64_t* outputs,
                                       int32_t numOuts) {
  return unserved("GoAudioSetBusArrangements", number);
}

abi::tresult GoAudioGetBusArrangement(uintptr_t number, int32_t dir, int32_t index, uint64_t* arr) {
  return unserved("GoAudioGetBusArrangement", number);
}

// [UI thread]
abi::tresult GoAudioCanProcessSampleSize(uintptr_t number, int32_t symbolicSampleSize) {
  return recoverPanicResult("GoAudioCanProcessSampleSize", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->CanProcessSampleSize(symbolicSampleSize));
  });
}

// [UI thread]
uint32_t GoAudioGetLatencySamples(uintptr_t number) {
  return recoverPanic("GoAudioGetLatencySamples", uint32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetLatencySamples() : 0u;
  });
}

abi::tresult GoAudioSetupProcessing(uintptr_t number, abi::ProcessSetup* setup) {
  return unserved("GoAudioSetupProcessing", number);
}

abi::tresult GoAudioSetProcessing(uintptr_t number, uint8_t state) { return unserved("GoAudioSetProcessing", number); }

abi::tresult GoAudioProcess(uintptr_t number, abi::ProcessData* data) { return unserved("GoAudioProcess", number); }

// [UI thread]
uint32_t GoAudioGetTailSamples(uintptr_t number) {
  return recoverPanic("GoAudioGetTailSamples", uint32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetTailSamples() : 0u;
  });
}

abi::tresult GoEditControllerSetComponentState(uintptr_t number, abi::IBStream* stream) {
  return unserved("GoEditControllerSetComponentState", number);
}

abi::tresult GoEditControllerSetState(uintptr_t number, abi::IBStream* stream) {
  return unserved("GoEditControllerSetState", number);
}

abi::tresult GoEditControllerGetState(uintptr_t number, abi::IBStream* stream) {
  return unserved("GoEditControllerGetState", number);
}

int32_t GoEditControllerGetParameterCount(uintptr_t number) {
  return recoverPanic("GoEditControllerGetParameterCount", int32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetParameterCount() : 0;
  });
}

abi::tresult GoEditControllerGetParameterInfo(uintptr_t number, int32_t index, abi::ParameterInfo* info) {
  return unserved("GoEditControllerGetParameterInfo", number);
}

abi::tresult GoEditControllerGetParamStringByValue(uintptr_t number, uint32_t id, double valueNormalized,
                                                   char16_t* string) {
  return unserved("GoEditControllerGetParamStringByValue", number);
}

abi::tresult GoEditControllerGetParamValueByString(uintptr_t number, uint32_t id, char16_t* string,
                                                   double* valueNormalized) {
  return unserved("GoEditControllerGetParamValueByString", number);
}

// [UI thread] Without an instance the value given comes back.
double GoEditControllerNormalizedParamToPlain(uintptr_t number, uint32_t id, double valueNormalized) {
  return recoverPanic("GoEditControllerNormalizedParamToPlain", 0.0, [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->NormalizedParamToPlain(id, valueNormalized) : valueNormalized;
  });
}

// [UI thread]
double GoEditControllerPlainParamToNormalized(uintptr_t number, uint32_t id, double plainValue) {
  return recoverPanic("GoEditControllerPlainParamToNormalized", 0.0, [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->PlainParamToNormalized(id, plainValue) : plainValue;
  });
}

// [UI thread]
double GoEditControllerGetParamNormalized(uintptr_t number, uint32_t id) {
  return recoverPanic("GoEditControllerGetParamNormalized", 0.0, [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetParamNormalized(id) : 0.0;
  });
}

// [UI thread]
abi::tresult GoEditControllerSetParamNormalized(uintptr_t number, uint32_t id, double value) {
  return recoverPanicResult("GoEditControllerSetParamNormalized", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->SetParamNormalized(id, value));
  });
}

// [UI thread] The handler lives in the wrapper, not in the component.
abi::tresult GoEditControllerSetComponentHandler(uintptr_t number, abi::IComponentHandler* handler) {
  return recoverPanicResult("GoEditControllerSetComponentHandler", [&] {
    componentWrapper* w = getWrapper(number);
    if (w == nullptr) return abi::kResultFalse;
    w->traceHostCall("IEditController.setComponentHandler", handler != nullptr ? 1 : 0);
    w->setComponentHandler(handler);
    return abi::kResultOk;
  });
}

}  // namespace tovrak::plugin
