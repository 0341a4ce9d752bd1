// The unit-info face of the component object: one root unit with at most one
// program list, the factory programs. Everything but the list is a fixed
// answer here; the list comes from the package side.
#include <cstring>

#include "tovrak/bridge/component.h"
#include "tovrak/pkg/plugin/callbacks.h"

namespace tovrak::bridge {

namespace {

ProgramInfoInterface* unit(void* self) { return static_cast<ProgramInfoInterface*>(self); }

// [any thread] Identity and count are the owner's.
abi::tresult programs_query_interface(void* self, const char* iid, void** obj) {
  abi::FUnknown* owner = unit(self)->owner;
  return owner->lpVtbl->queryInterface(owner, iid, obj);
}
uint32_t programs_add_ref(void* self) {
  abi::FUnknown* owner = unit(self)->owner;
  return owner->lpVtbl->addRef(owner);
}
uint32_t programs_release(void* self) {
  abi::FUnknown* owner = unit(self)->owner;
  return owner->lpVtbl->release(owner);
}

// [UI thread]
int32_t programs_unit_count(void* self) { return 1; }

// [UI thread]
abi::tresult programs_unit_info(void* self, int32_t unitIndex, abi::UnitInfo* info) {
  if (unitIndex != 0 || info == nullptr) return abi::kInvalidArgument;
  abi::ProgramListInfo list;
  std::memset(&list, 0, sizeof list);
  abi::tresult r = plugin::GoFactoryProgramListInfo(unit(self)->componentID, &list);
  if (r != abi::kResultOk) return r;
  std::memset(info, 0, sizeof *info);
  info->id = abi::kRootUnitId;
  info->parentUnitId = abi::kNoParentUnitId;
  std::memcpy(info->name, list.name, sizeof info->name);
  info->programListId = list.id;
  return abi::kResultOk;
}

// [UI thread]
int32_t programs_list_count(void* self) { return plugin::GoFactoryProgramListCount(unit(self)->componentID); }

// [UI thread]
abi::tresult programs_list_info(void* self, int32_t listIndex, abi::ProgramListInfo* info) {
  if (listIndex != 0 || info == nullptr) return abi::kInvalidArgument;
  return plugin::GoFactoryProgramListInfo(unit(self)->componentID, info);
}

// [UI thread]
abi::tresult programs_name(void* self, int32_t listId, int32_t programIndex, char16_t* name) {
  if (name == nullptr) return abi::kInvalidArgument;
  return plugin::GoFactoryProgramName(unit(self)->componentID, listId, programIndex, name);
}

// [UI thread] The module has no program attributes, pitch names or units per bus.
abi::tresult programs_info(void* self, int32_t listId, int32_t programIndex, const char* attributeId,
                           char16_t* attributeValue) {
  return abi::kResultFalse;
}
abi::tresult programs_has_pitch_names(void* self, int32_t listId, int32_t programIndex) { return abi::kResultFalse; }
abi::tresult programs_pitch_name(void* self, int32_t listId, int32_t programIndex, int16_t midiPitch,
                                 char16_t* name) {
  return abi::kResultFalse;
}
int32_t programs_selected_unit(void* self) { return abi::kRootUnitId; }
abi::tresult programs_select_unit(void* self, int32_t unitId) {
  return unitId == abi::kRootUnitId ? abi::kResultOk : abi::kInvalidArgument;
}
abi::tresult programs_unit_by_bus(void* self, int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                  int32_t* unitId) {
  return abi::kResultFalse;
}

// [UI thread] Programs are selected through the "Program" parameter; program
// data cannot be loaded.
abi::tresult programs_set_unit_program_data(void* self, int32_t listOrUnitId, int32_t programIndex,
                                            abi::IBStream* data) {
  return abi::kNotImplemented;
}

constexpr abi::IUnitInfoVtbl programs_vtable = {
    {programs_query_interface, programs_add_ref, programs_release},
    programs_unit_count,
    programs_unit_info,
    programs_list_count,
    programs_list_info,
    programs_name,
    programs_info,
    programs_has_pitch_names,
    programs_pitch_name,
    programs_selected_unit,
    programs_select_unit,
    programs_unit_by_bus,
    programs_set_unit_program_data,
};

}  // namespace

void initProgramInfo(ProgramInfoInterface* u, abi::FUnknown* owner, uintptr_t componentID) {
  u->iface = &programs_vtable;
  u->owner = owner;
  u->componentID = componentID;
}

}  // namespace tovrak::bridge
