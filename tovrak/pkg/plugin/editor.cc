// The editor's side of the context: its edit gestures on the instance's
// parameters, and the calls it makes through the functions the bridge bound.
#include <cmath>

#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/editor.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

// Returns null for a null wrapper, and also when the wrapper's component is not a componentImpl.
// Every edit then fails with ErrInvalidArgument through hasParameter.
componentImpl* instanceOf(componentWrapper* w) {
  return w != nullptr ? dynamic_cast<componentImpl*>(w->component.get()) : nullptr;
}

// Whether the instance's processor has a parameter with that id.
bool hasParameter(componentImpl* impl, uint32_t id) {
  if (impl == nullptr) return false;
  param::Registry* reg = impl->parameterRegistry();
  return reg != nullptr && reg->Get(id) != nullptr;
}

}  // namespace

base::Error EditorParameters::BeginEdit(uint32_t id) const {
  if (!hasParameter(instanceOf(wrapper), id)) return vst3::ErrInvalidArgument();
  wrapper->notifyParamBeginEdit(id);
  return {};
}

base::Error EditorParameters::PerformEdit(uint32_t id, double valueNormalized) const {
  componentImpl* impl = instanceOf(wrapper);
  // The finiteness check must come before the clamp, because fmax(NaN, 0.0) returns 0.0 and would
  // silently turn NaN into a valid edit.
  if (!hasParameter(impl, id) || !std::isfinite(valueNormalized)) return vst3::ErrInvalidArgument();
  // For example, 1.3 becomes 1.0 and -0.2 becomes 0.0. The clamped value, not the caller's, is
  // what both the processor and the host see.
  double v = std::fmin(std::fmax(valueNormalized, 0.0), 1.0);
  // The host hears of the edit only after the processor accepted it. A failed set returns before
  // notifyParamPerformEdit.
  if (base::Error err = impl->SetParamNormalized(id, v)) return err;
  wrapper->notifyParamPerformEdit(id, v);
  return {};
}

base::Error EditorParameters::EndEdit(uint32_t id) const {
  if (!hasParameter(instanceOf(wrapper), id)) return vst3::ErrInvalidArgument();
  wrapper->notifyParamEndEdit(id);
  return {};
}

std::pair<EditorTimerStop, base::Error> EditorContext::StartTimer(std::chrono::nanoseconds interval,
                                                                  std::function<void()> tick) const {
  // An empty function means the bridge bound none. Answering ErrNotImplemented with a null stop
  // function avoids calling an empty std::function, which would throw bad_function_call.
  if (!startTimer) return {nullptr, vst3::ErrNotImplemented()};
  return startTimer(interval, std::move(tick));
}

base::Error EditorContext::RequestResize(EditorSize size) const {
  if (!resize) return vst3::ErrNotImplemented();
  return resize(size);
}

base::Error EditorContext::MarkDirty() const {
  if (!markDirty) return vst3::ErrNotImplemented();
  return markDirty();
}

}  // namespace tovrak::plugin
