#include "tovrak/pkg/plugin/component.h"

#include <bit>

#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

componentImpl::componentImpl(std::shared_ptr<Processor> p)
    : processor(std::move(p)), hostCallObserver(dynamic_cast<HostCallObserver*>(processor.get())) {}

std::unique_ptr<componentImpl> newComponent(std::shared_ptr<Processor> p) {
  return std::make_unique<componentImpl>(std::move(p));
}

void componentImpl::traceHostCall(std::string_view method, int64_t i0, int64_t i1, int64_t i2, double f) const {
  if (hostCallObserver == nullptr) return;
  hostCallObserver->ObserveHostCall(HostCall{method, {i0, i1, i2}, f});
}

// The host context is not used. No lock: only setup, activation and
// termination are serialised.
base::Error componentImpl::Initialize(void* hostContext) {
  traceHostCall("IComponent.initialize");
  if (base::Error err = processor->Initialize(defaultSampleRate, maxBlockSize)) return err;
  busConfig = processor->GetBuses();
  return {};
}

// Only a processor with a terminate hook is told, until it has once
// succeeded. The instance stays usable until its final release.
base::Error componentImpl::Terminate() {
  traceHostCall("IComponent.terminate");
  auto* t = dynamic_cast<TerminatingProcessor*>(processor.get());
  if (t == nullptr) return {};
  std::lock_guard lock(mu);
  if (terminated) return {};
  if (base::Error err = t->Terminate()) return err;
  terminated = true;
  return {};
}

uint32_t componentImpl::GetLatencySamples() {
  traceHostCall("IAudioProcessor.getLatencySamples");
  return uint32_t(processor->GetLatencySamples());
}

uint32_t componentImpl::GetTailSamples() {
  traceHostCall("IAudioProcessor.getTailSamples");
  return uint32_t(processor->GetTailSamples());
}

base::Error componentImpl::CanProcessSampleSize(int32_t symbolicSampleSize) {
  traceHostCall("IAudioProcessor.canProcessSampleSize", symbolicSampleSize);
  if (symbolicSampleSize == abi::kSample32) return {};
  return vst3::ErrNotImplemented();
}

base::Error componentImpl::SetIOMode(int32_t mode) {
  traceHostCall("IComponent.setIoMode", mode);
  return {};
}

// There is no separate controller class.
std::array<uint8_t, 16> componentImpl::GetControllerClassID() {
  traceHostCall("IComponent.getControllerClassId");
  return {};
}

// Never reached through this interface: the view is made from the processor,
// routing is answered natively, the handler lives in the wrapper and a
// controller-side component state goes to SetState.
std::pair<std::shared_ptr<EditorView>, base::Error> componentImpl::CreateView(std::string_view name) {
  return {nullptr, vst3::ErrNotImplemented()};
}
base::Error componentImpl::GetRoutingInfo(void* inInfo, void* outInfo) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetComponentHandler(void* handler) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetComponentState(std::span<const uint8_t> state) { return vst3::ErrNotImplemented(); }

// Buses, setup, activation, block processing, parameters and state are not
// served yet: each answers as unsupported.
base::Error componentImpl::ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
  return vst3::ErrNotImplemented();
}
std::pair<uint64_t, base::Error> componentImpl::GetBusArrangement(int32_t direction, int32_t index) {
  return {0, vst3::ErrNotImplemented()};
}
int32_t componentImpl::GetBusCount(int32_t mediaType, int32_t direction) { return 0; }
std::pair<vst3::BusInfo, base::Error> componentImpl::GetBusInfo(int32_t mediaType, int32_t direction,
                                                                 int32_t index) {
  return {{}, vst3::ErrNotImplemented()};
}
double componentImpl::GetParamNormalized(uint32_t id) { return 0; }
std::pair<std::string, base::Error> componentImpl::GetParamStringByValue(uint32_t id, double valueNormalized) {
  return {{}, vst3::ErrNotImplemented()};
}
std::pair<double, base::Error> componentImpl::GetParamValueByString(uint32_t id, std::string_view text) {
  return {0, vst3::ErrNotImplemented()};
}
int32_t componentImpl::GetParameterCount() { return 0; }
std::pair<vst3::ParameterInfo, base::Error> componentImpl::GetParameterInfo(int32_t index) {
  return {{}, vst3::ErrNotImplemented()};
}
std::pair<std::vector<uint8_t>, base::Error> componentImpl::GetState() { return {{}, vst3::ErrNotImplemented()}; }
double componentImpl::NormalizedParamToPlain(uint32_t id, double value) { return value; }
double componentImpl::PlainParamToNormalized(uint32_t id, double value) { return value; }
base::Error componentImpl::Process(abi::ProcessData* data) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetActive(bool on) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetBusArrangements(std::span<const uint64_t> inputs, std::span<const uint64_t> outputs) {
  return vst3::ErrNotImplemented();
}
base::Error componentImpl::SetParamNormalized(uint32_t id, double value) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetProcessing(bool on) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetState(std::span<const uint8_t> state) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetupProcessing(const vst3::ProcessSetup* setup) { return vst3::ErrNotImplemented(); }

}  // namespace tovrak::plugin
