// The edit controller's parameter calls. There is no controller copy of the
// parameters: they work on the processor's registry, so what is set here is
// what the audio thread reads at its next lookup.
#include <cmath>

#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

// A null registry reads like an unknown id, so every call below answers for a missing registry as
// it does for a missing parameter, without faulting.
param::ParameterPtr find(const param::Registry* reg, uint32_t id) { return reg != nullptr ? reg->Get(id) : nullptr; }

}  // namespace

// Zero when the processor has no registry, and GetParameterInfo then finds no valid index either.
int32_t componentImpl::GetParameterCount() {
  traceHostCall("IEditController.getParameterCount");
  param::Registry* reg = parameterRegistry();
  return reg != nullptr ? reg->Count() : 0;
}

std::pair<vst3::ParameterInfo, base::Error> componentImpl::GetParameterInfo(int32_t index) {
  traceHostCall("IEditController.getParameterInfo", index);
  param::Registry* reg = parameterRegistry();
  param::ParameterPtr p = reg != nullptr ? reg->GetByIndex(index) : nullptr;
  // Covers both an out-of-range index and a missing registry: the host gets an empty info with an
  // invalid-argument error.
  if (!p) return {{}, vst3::ErrInvalidArgument()};
  vst3::ParameterInfo info;
  info.ID = p->ID;
  info.Title = p->Name;
  info.ShortTitle = p->ShortName;
  info.Units = p->Unit;
  info.StepCount = p->StepCount;
  info.DefaultValue = p->DefaultValue;
  info.UnitID = p->UnitID;
  info.Flags = int32_t(p->Flags);
  return {std::move(info), base::Error()};
}

std::pair<std::string, base::Error> componentImpl::GetParamStringByValue(uint32_t id, double valueNormalized) {
  traceHostCall("IEditController.getParamStringByValue", id, 0, 0, valueNormalized);
  param::ParameterPtr p = find(parameterRegistry(), id);
  if (!p) return {{}, vst3::ErrInvalidArgument()};
  return {p->FormatValue(valueNormalized), base::Error()};
}

std::pair<double, base::Error> componentImpl::GetParamValueByString(uint32_t id, std::string_view text) {
  traceHostCall("IEditController.getParamValueByString", id);
  param::ParameterPtr p = find(parameterRegistry(), id);
  if (!p) return {0, vst3::ErrInvalidArgument()};
  param::ParseResult r = p->ParseValue(text);
  // The parse result is passed through whole, so a failed parse still returns whatever value the
  // parameter put beside its error.
  return {r.value, r.err};
}

double componentImpl::NormalizedParamToPlain(uint32_t id, double value) {
  traceHostCall("IEditController.normalizedParamToPlain", id, 0, 0, value);
  param::ParameterPtr p = find(parameterRegistry(), id);
  // An unknown id gets its value back unchanged, so the host's conversion is the identity rather
  // than an error.
  return p ? p->Denormalize(value) : value;
}

double componentImpl::PlainParamToNormalized(uint32_t id, double value) {
  traceHostCall("IEditController.plainParamToNormalized", id, 0, 0, value);
  param::ParameterPtr p = find(parameterRegistry(), id);
  return p ? p->Normalize(value) : value;
}

double componentImpl::GetParamNormalized(uint32_t id) {
  param::ParameterPtr p = find(parameterRegistry(), id);
  // Unknown ids read as 0, and the trace is written after the lookup so that it records the value
  // actually returned.
  double value = p ? p->GetNormalized() : 0;
  traceHostCall("IEditController.getParamNormalized", id, 0, 0, value);
  return value;
}

base::Error componentImpl::SetParamNormalized(uint32_t id, double value) {
  traceHostCall("IEditController.setParamNormalized", id, 0, 0, value);
  // Choosing a program goes through the program selector, which decides on
  // which thread it is applied.
  if (programs && programs->parameter && id == programs->parameter->ID) return programs->selectFromController(value);
  param::ParameterPtr p = find(parameterRegistry(), id);
  if (!p) return vst3::ErrInvalidArgument();
  // A NaN or infinite value is dropped yet reported as success: the parameter keeps its value and
  // the processor is not told.
  if (!std::isfinite(value)) return {};
  // Clamped into [0, 1], so 1.3 is stored as 1.0 and -0.2 as 0.0; the processor is told the
  // clamped value, not the host's.
  double clamped = std::fmin(std::fmax(value, 0.0), 1.0);
  p->SetNormalized(clamped);
  // Only a processor that implements ControllerParameterProcessor hears of the change, and the
  // type test runs on every call.
  if (auto* c = dynamic_cast<ControllerParameterProcessor*>(processor.get())) c->ControllerParameterChanged(id, clamped);
  return {};
}

}  // namespace tovrak::plugin
