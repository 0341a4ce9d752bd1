// Callbacks of the optional IUnitInfo and IMidiMapping faces.
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/table.h"

namespace tovrak::plugin {

namespace {

factoryPrograms* getFactoryPrograms(uintptr_t number) {
  auto* impl = dynamic_cast<componentImpl*>(getComponent(number));
  return impl != nullptr ? impl->programs.get() : nullptr;
}

MIDIControllerMapper* getMIDIControllerMapper(uintptr_t number) {
  auto* impl = dynamic_cast<componentImpl*>(getComponent(number));
  return impl != nullptr ? dynamic_cast<MIDIControllerMapper*>(impl->processor.get()) : nullptr;
}

}  // namespace

// [any thread] Decides whether the object offers IUnitInfo.
int32_t GoFactoryProgramListCount(uintptr_t number) {
  return recoverPanic("GoFactoryProgramListCount", int32_t(0),
                      [&] { return getFactoryPrograms(number) != nullptr ? 1 : 0; });
}

// [any thread] Decides whether the object offers IMidiMapping.
int32_t GoHasMIDIControllerMapping(uintptr_t number) {
  return recoverPanic("GoHasMIDIControllerMapping", int32_t(0),
                      [&] { return getMIDIControllerMapper(number) != nullptr ? 1 : 0; });
}

// The program list, its names and the controller assignments are not served
// yet: each answers failure.
abi::tresult GoFactoryProgramListInfo(uintptr_t number, abi::ProgramListInfo* info) {
  return recoverPanicResult("GoFactoryProgramListInfo", [] { return abi::kResultFalse; });
}

abi::tresult GoFactoryProgramName(uintptr_t number, int32_t listId, int32_t programIndex, char16_t* name) {
  return recoverPanicResult("GoFactoryProgramName", [] { return abi::kResultFalse; });
}

abi::tresult GoGetMIDIControllerAssignment(uintptr_t number, int32_t busIndex, int16_t channel, int16_t controller,
                                           uint32_t* id) {
  return recoverPanicResult("GoGetMIDIControllerAssignment", [] { return abi::kResultFalse; });
}

}  // namespace tovrak::plugin
