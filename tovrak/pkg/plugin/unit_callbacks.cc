// Callbacks of the optional IUnitInfo and IMidiMapping faces.
#include <cstring>

#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/plugin/text.h"

namespace tovrak::plugin {

namespace {

constexpr uint16_t midiChannels = 16;
// The 128 MIDI controllers and the VST3 numbers for aftertouch and pitch bend.
constexpr uint16_t controllerNumbers = 130;
constexpr uint32_t noParamID = 0xFFFFFFFF;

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

// [UI thread] The list as read at creation; the record is zeroed first.
abi::tresult GoFactoryProgramListInfo(uintptr_t number, abi::ProgramListInfo* info) {
  return recoverPanicResult("GoFactoryProgramListInfo", [&] {
    factoryPrograms* programs = getFactoryPrograms(number);
    if (programs == nullptr || info == nullptr) return abi::kResultFalse;
    std::memset(info, 0, sizeof *info);
    info->id = programs->list.ID;
    info->programCount = int32_t(programs->list.Names.size());
    putUTF16(info->name, programs->list.Name);
    return abi::kResultOk;
  });
}

// [UI thread]
abi::tresult GoFactoryProgramName(uintptr_t number, int32_t listId, int32_t programIndex, char16_t* name) {
  return recoverPanicResult("GoFactoryProgramName", [&] {
    factoryPrograms* programs = getFactoryPrograms(number);
    if (programs == nullptr || name == nullptr || listId != programs->list.ID || programIndex < 0 ||
        size_t(programIndex) >= programs->list.Names.size()) {
      return abi::kResultFalse;
    }
    putUTF16(std::span<char16_t>(name, maxTCharScan), programs->list.Names[size_t(programIndex)]);
    return abi::kResultOk;
  });
}

// [UI thread] Only controllers of an existing event input bus, of MIDI's 16
// channels and of the 130 VST3 controller numbers are looked up; the answer
// must name a registered parameter.
abi::tresult GoGetMIDIControllerAssignment(uintptr_t number, int32_t busIndex, int16_t channel, int16_t controller,
                                           uint32_t* id) {
  return recoverPanicResult("GoGetMIDIControllerAssignment", [&] {
    if (id == nullptr) return abi::kResultFalse;
    auto* impl = dynamic_cast<componentImpl*>(getComponent(number));
    auto* mapper = impl != nullptr ? dynamic_cast<MIDIControllerMapper*>(impl->processor.get()) : nullptr;
    if (mapper == nullptr) return abi::kResultFalse;
    bus::Configuration* buses = impl->processor->GetBuses();
    if (buses == nullptr) return abi::kResultFalse;
    int32_t eventInputs = buses->GetBusCount(bus::MediaTypeEvent, bus::DirectionInput);
    if (busIndex < 0 || busIndex >= eventInputs || uint16_t(channel) >= midiChannels ||
        uint16_t(controller) >= controllerNumbers) {
      return abi::kResultFalse;
    }
    auto [paramID, found] = mapper->MIDIControllerAssignment(busIndex, channel, controller);
    param::Registry* registry = impl->processor->GetParameters();
    if (!found || registry == nullptr || paramID == noParamID || !registry->GetOK(paramID).second) {
      return abi::kResultFalse;
    }
    *id = paramID;
    return abi::kResultOk;
  });
}

}  // namespace tovrak::plugin
