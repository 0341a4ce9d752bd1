// Callbacks of the component object's IComponent, IAudioProcessor and
// IEditController faces. Each finds its instance by number and answers as
// for a missing instance when there is none: 1 for a result code, 0 for a
// count or a value. They convert between the host's records and the
// package's values; every error of the component becomes 1.
#include <cstring>
#include <span>
#include <vector>

#include "base/io.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/plugin/text.h"
#include "tovrak/pkg/vst3/stream.h"

namespace tovrak::plugin {

namespace {

abi::tresult result(const base::Error& err) { return err ? abi::kResultFalse : abi::kResultOk; }

EditorStateProvider* editorStateOf(componentWrapper* w) {
  auto* impl = dynamic_cast<componentImpl*>(w->component.get());
  return impl != nullptr ? dynamic_cast<EditorStateProvider*>(impl->processor.get()) : nullptr;
}

LatencyChangeProcessor* latencyChangeOf(componentWrapper* w) {
  auto* impl = dynamic_cast<componentImpl*>(w->component.get());
  return impl != nullptr ? dynamic_cast<LatencyChangeProcessor*>(impl->processor.get()) : nullptr;
}

// Reads the host's stream from its position to the end and loads it; a
// processor that reports latency changes and now has another latency makes
// the host restart the component.
abi::tresult loadComponentState(componentWrapper* w, abi::IBStream* stream) {
  if (w == nullptr || stream == nullptr) return abi::kResultFalse;
  Component* c = w->component.get();
  vst3::BytesResult read = vst3::NewStreamWrapper(stream).ReadAll();
  if (read.err) return abi::kResultFalse;
  bool reportsLatency = latencyChangeOf(w) != nullptr;
  uint32_t before = reportsLatency ? c->GetLatencySamples() : 0;
  if (c->SetState(read.bytes)) return abi::kResultFalse;
  if (reportsLatency && c->GetLatencySamples() != before) w->notifyLatencyChanged();
  return abi::kResultOk;
}

// The state is built before the stream is looked at, then written in one piece.
abi::tresult saveComponentState(componentWrapper* w, abi::IBStream* stream) {
  if (w == nullptr) return abi::kResultFalse;
  auto [bytes, err] = w->component->GetState();
  if (err || stream == nullptr) return abi::kResultFalse;
  vst3::StreamWrapper out = vst3::NewStreamWrapper(stream);
  return result(out.Write(bytes).err);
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

// [UI thread]
abi::tresult GoComponentGetBusInfo(uintptr_t number, int32_t type, int32_t dir, int32_t index, abi::BusInfo* bus) {
  return recoverPanicResult("GoComponentGetBusInfo", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    auto [info, err] = c->GetBusInfo(type, dir, index);
    if (err || bus == nullptr) return abi::kResultFalse;
    bus->mediaType = info.MediaType;
    bus->direction = info.Direction;
    bus->channelCount = info.ChannelCount;
    putUTF16(bus->name, info.Name);
    bus->busType = info.BusType;
    bus->flags = info.Flags;
    return abi::kResultOk;
  });
}

// [UI thread]
abi::tresult GoComponentActivateBus(uintptr_t number, int32_t type, int32_t dir, int32_t index, uint8_t state) {
  return recoverPanicResult("GoComponentActivateBus", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->ActivateBus(type, dir, index, state != 0));
  });
}

// [UI thread]
abi::tresult GoComponentSetActive(uintptr_t number, uint8_t state) {
  return recoverPanicResult("GoComponentSetActive", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->SetActive(state != 0));
  });
}

// [UI thread]
abi::tresult GoComponentSetState(uintptr_t number, abi::IBStream* stream) {
  return recoverPanicResult("GoComponentSetState", [&] { return loadComponentState(getWrapper(number), stream); });
}

// [UI thread]
abi::tresult GoComponentGetState(uintptr_t number, abi::IBStream* stream) {
  return recoverPanicResult("GoComponentGetState", [&] { return saveComponentState(getWrapper(number), stream); });
}

// [UI thread, processing off] Nothing is read from the host's arrays unless
// their counts are the bus counts: a count is the host's word for how long
// its array is, and the only lists accepted have exactly those lengths.
abi::tresult GoAudioSetBusArrangements(uintptr_t number, uint64_t* inputs, int32_t numIns, uint64_t* outputs,
                                       int32_t numOuts) {
  return recoverPanicResult("GoAudioSetBusArrangements", [&] {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
      return abi::kResultFalse;
    }
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    if (auto* impl = dynamic_cast<componentImpl*>(c)) {
      if (numIns != impl->audioBusCount(abi::kInput) || numOuts != impl->audioBusCount(abi::kOutput)) {
        impl->traceHostCall("IAudioProcessor.setBusArrangements", numIns, numOuts);
        return abi::kResultFalse;
      }
    }
    std::vector<uint64_t> ins, outs;
    if (numIns > 0) ins.assign(inputs, inputs + numIns);
    if (numOuts > 0) outs.assign(outputs, outputs + numOuts);
    return result(c->SetBusArrangements(ins, outs));
  });
}

// [UI thread]
abi::tresult GoAudioGetBusArrangement(uintptr_t number, int32_t dir, int32_t index, uint64_t* arr) {
  return recoverPanicResult("GoAudioGetBusArrangement", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    auto [arrangement, err] = c->GetBusArrangement(dir, index);
    if (err || arr == nullptr) return abi::kResultFalse;
    *arr = arrangement;
    return abi::kResultOk;
  });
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

// [UI thread, processing off]
abi::tresult GoAudioSetupProcessing(uintptr_t number, abi::ProcessSetup* setup) {
  return recoverPanicResult("GoAudioSetupProcessing", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    if (setup == nullptr) return result(c->SetupProcessing(nullptr));
    vst3::ProcessSetup s;
    s.ProcessMode = setup->processMode;
    s.SymbolicSampleSize = setup->symbolicSampleSize;
    s.MaxSamplesPerBlock = setup->maxSamplesPerBlock;
    s.SampleRate = setup->sampleRate;
    return result(c->SetupProcessing(&s));
  });
}

// [UI thread or audio thread, as the host chooses]
abi::tresult GoAudioSetProcessing(uintptr_t number, uint8_t state) {
  return recoverPanicResult("GoAudioSetProcessing", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->SetProcessing(state != 0));
  });
}

// [audio thread] The host's record goes through unchanged.
abi::tresult GoAudioProcess(uintptr_t number, abi::ProcessData* data) {
  return recoverPanicResult("GoAudioProcess", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    return result(c->Process(data));
  });
}

// [UI thread]
uint32_t GoAudioGetTailSamples(uintptr_t number) {
  return recoverPanic("GoAudioGetTailSamples", uint32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetTailSamples() : 0u;
  });
}

// [UI thread] The component state once more: component and controller are
// one object.
abi::tresult GoEditControllerSetComponentState(uintptr_t number, abi::IBStream* stream) {
  return recoverPanicResult("GoEditControllerSetComponentState", [&] {
    componentWrapper* w = getWrapper(number);
    if (w == nullptr) return abi::kResultFalse;
    w->traceHostCall("IEditController.setComponentState", 0);
    return loadComponentState(w, stream);
  });
}

// [UI thread] The editor's own state when the processor keeps one, else the
// component state.
abi::tresult GoEditControllerSetState(uintptr_t number, abi::IBStream* stream) {
  return recoverPanicResult("GoEditControllerSetState", [&] {
    componentWrapper* w = getWrapper(number);
    if (w == nullptr) return abi::kResultFalse;
    w->traceHostCall("IEditController.setState", 0);
    EditorStateProvider* editor = editorStateOf(w);
    if (editor == nullptr) return loadComponentState(w, stream);
    vst3::BytesResult read = vst3::NewStreamWrapper(stream).ReadAll();
    if (read.err) return abi::kResultFalse;
    base::BytesReader r(read.bytes);
    return result(editor->LoadEditorState(r));
  });
}

// [UI thread]
abi::tresult GoEditControllerGetState(uintptr_t number, abi::IBStream* stream) {
  return recoverPanicResult("GoEditControllerGetState", [&] {
    componentWrapper* w = getWrapper(number);
    if (w == nullptr) return abi::kResultFalse;
    w->traceHostCall("IEditController.getState", 0);
    EditorStateProvider* editor = editorStateOf(w);
    if (editor == nullptr) return saveComponentState(w, stream);
    base::Buffer buf;
    if (editor->SaveEditorState(buf)) return abi::kResultFalse;
    vst3::StreamWrapper out = vst3::NewStreamWrapper(stream);
    return result(out.Write(buf.bytes()).err);
  });
}

// [UI thread]
int32_t GoEditControllerGetParameterCount(uintptr_t number) {
  return recoverPanic("GoEditControllerGetParameterCount", int32_t(0), [&] {
    Component* c = getComponent(number);
    return c != nullptr ? c->GetParameterCount() : 0;
  });
}

// [UI thread] The host's record is not cleared first.
abi::tresult GoEditControllerGetParameterInfo(uintptr_t number, int32_t index, abi::ParameterInfo* info) {
  return recoverPanicResult("GoEditControllerGetParameterInfo", [&] {
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    auto [p, err] = c->GetParameterInfo(index);
    if (err || info == nullptr) return abi::kResultFalse;
    info->id = p.ID;
    putUTF16(info->title, p.Title);
    putUTF16(info->shortTitle, p.ShortTitle);
    putUTF16(info->units, p.Units);
    info->stepCount = p.StepCount;
    info->defaultNormalizedValue = p.DefaultValue;
    info->unitId = p.UnitID;
    info->flags = p.Flags;
    return abi::kResultOk;
  });
}

// [UI thread] A missing string is an invalid argument, like every other
// missing pointer from the host (the native layer answers it first).
abi::tresult GoEditControllerGetParamStringByValue(uintptr_t number, uint32_t id, double valueNormalized,
                                                   char16_t* string) {
  return recoverPanicResult("GoEditControllerGetParamStringByValue", [&] {
    if (string == nullptr) return abi::kInvalidArgument;
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    auto [text, err] = c->GetParamStringByValue(id, valueNormalized);
    if (err) return abi::kResultFalse;
    putUTF16(std::span<char16_t>(string, maxTCharScan), text);
    return abi::kResultOk;
  });
}

// [UI thread]
abi::tresult GoEditControllerGetParamValueByString(uintptr_t number, uint32_t id, char16_t* string,
                                                   double* valueNormalized) {
  return recoverPanicResult("GoEditControllerGetParamValueByString", [&] {
    if (string == nullptr) return abi::kInvalidArgument;
    Component* c = getComponent(number);
    if (c == nullptr) return abi::kResultFalse;
    auto [value, err] = c->GetParamValueByString(id, takeUTF16(std::span<const char16_t>(string, maxTCharScan)));
    if (err || valueNormalized == nullptr) return abi::kResultFalse;
    *valueNormalized = value;
    return abi::kResultOk;
  });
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
