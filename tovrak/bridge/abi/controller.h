// IEditController with its parameter record, the host's IComponentHandler
// and IComponentHandler2, and the optional IMidiMapping and IUnitInfo faces.
#pragma once

#include "tovrak/bridge/abi/funknown.h"
#include "tovrak/bridge/abi/stream.h"

namespace tovrak::abi {

// C layouts of the VST3 edit-controller side: the parameter, unit and program-list records, the
// controller's function table, the host's handler tables it calls back into, and the optional
// MIDI-mapping and unit-info tables. Each table starts with the FUnknown slots, so an interface is
// found by querying and is then called as lpVtbl->fn(self, ...). Static asserts fix record offsets
// and slot positions against 8-byte pointers.
inline constexpr uint32_t kNoParamId = 0xFFFFFFFF;
inline constexpr int32_t kRootUnitId = 0;
// The root unit, id 0, reports kNoParentUnitId as its parent, and a unit without programs reports
// kNoProgramListId.
inline constexpr int32_t kNoParentUnitId = -1;
inline constexpr int32_t kNoProgramListId = -1;

// Controller numbers past the 0 to 127 MIDI range stand for aftertouch and pitch bend, and
// kCountCtrlNumber is one past the last, so valid numbers run from 0 to 129.
inline constexpr int16_t kAfterTouch = 128;
inline constexpr int16_t kPitchBend = 129;
inline constexpr int16_t kCountCtrlNumber = 130;

// restartComponent flags.
inline constexpr int32_t kReloadComponent = 0x1;
// Restart flags are distinct bits, so one restartComponent call can carry several;
// kParamValuesChanged | kLatencyChanged is 0xC.
inline constexpr int32_t kIoChanged = 0x2;
inline constexpr int32_t kParamValuesChanged = 0x4;
inline constexpr int32_t kLatencyChanged = 0x8;
inline constexpr int32_t kParamTitlesChanged = 0x10;

// The name passed to createView or requestOpenEditor to ask for the main editor.
inline constexpr char kEditorViewName[] = "editor";

struct ParameterInfo {
  uint32_t id;
  char16_t title[128];
  char16_t shortTitle[128];
  char16_t units[128];
  int32_t stepCount;
  double defaultNormalizedValue;
  int32_t unitId;
  int32_t flags;
};

struct UnitInfo {
  int32_t id;
  int32_t parentUnitId;
  char16_t name[128];
  int32_t programListId;
};

struct ProgramListInfo {
  int32_t id;
  char16_t name[128];
  int32_t programCount;
};

// The id takes 4 bytes and each 128-unit UTF-16 array takes 256, so stepCount sits at 772 and ends
// at 776, already a multiple of 8, so the double needs no padding; the double makes the record
// 8-aligned and 792 bytes long.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516 &&
              offsetof(ParameterInfo, stepCount) == 772 && offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);
// The id and parentUnitId take 8 bytes before the 256-byte name, which puts programListId at 264.
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

// IPlugView is named only through a pointer here, so an incomplete type is enough.
struct IPlugView;
struct IComponentHandler;

struct IEditControllerVtbl {
  FUnknownVtbl unknown;
  tresult (*initialize)(void* self, FUnknown* context);
  tresult (*terminate)(void* self);
  tresult (*setComponentState)(void* self, IBStream* state);
  tresult (*setState)(void* self, IBStream* state);
  tresult (*getState)(void* self, IBStream* state);
  int32_t (*getParameterCount)(void* self);
  tresult (*getParameterInfo)(void* self, int32_t paramIndex, ParameterInfo* info);
  tresult (*getParamStringByValue)(void* self, uint32_t id, double valueNormalized, char16_t* string);
  tresult (*getParamValueByString)(void* self, uint32_t id, char16_t* string, double* valueNormalized);
  double (*normalizedParamToPlain)(void* self, uint32_t id, double valueNormalized);
  double (*plainParamToNormalized)(void* self, uint32_t id, double plainValue);
  double (*getParamNormalized)(void* self, uint32_t id);
  tresult (*setParamNormalized)(void* self, uint32_t id, double value);
  tresult (*setComponentHandler)(void* self, IComponentHandler* handler);
  IPlugView* (*createView)(void* self, const char* name);
};

struct IEditController {
  const IEditControllerVtbl* lpVtbl;
};

// Counting the three FUnknown slots first, setComponentState is slot 5 and createView slot 17,
// eighteen slots in all.
static_assert(offsetof(IEditControllerVtbl, setComponentState) == 8 * 5);
static_assert(offsetof(IEditControllerVtbl, createView) == 8 * 17);
static_assert(sizeof(IEditControllerVtbl) == 8 * 18);

struct IComponentHandlerVtbl {
  FUnknownVtbl unknown;
  tresult (*beginEdit)(void* self, uint32_t id);
  tresult (*performEdit)(void* self, uint32_t id, double valueNormalized);
  tresult (*endEdit)(void* self, uint32_t id);
  tresult (*restartComponent)(void* self, int32_t flags);
};

struct IComponentHandler {
  const IComponentHandlerVtbl* lpVtbl;
};

struct IComponentHandler2Vtbl {
  FUnknownVtbl unknown;
  tresult (*setDirty)(void* self, TBool state);
  tresult (*requestOpenEditor)(void* self, const char* name);
  tresult (*startGroupEdit)(void* self);
  tresult (*finishGroupEdit)(void* self);
};

struct IComponentHandler2 {
  const IComponentHandler2Vtbl* lpVtbl;
};

// restartComponent follows three FUnknown slots and three edit methods, and IComponentHandler2
// adds four methods to the three for seven.
static_assert(offsetof(IComponentHandlerVtbl, restartComponent) == 8 * 6);
static_assert(sizeof(IComponentHandler2Vtbl) == 8 * 7);

// The host asks this for the parameter that a MIDI controller number drives on a given bus and
// channel, and receives the id through the out pointer.
struct IMidiMappingVtbl {
  FUnknownVtbl unknown;
  tresult (*getMidiControllerAssignment)(void* self, int32_t busIndex, int16_t channel, int16_t midiControllerNumber,
                                         uint32_t* id);
};

struct IMidiMapping {
  const IMidiMappingVtbl* lpVtbl;
};

static_assert(sizeof(IMidiMappingVtbl) == 8 * 4);

struct IUnitInfoVtbl {
  FUnknownVtbl unknown;
  int32_t (*getUnitCount)(void* self);
  tresult (*getUnitInfo)(void* self, int32_t unitIndex, UnitInfo* info);
  int32_t (*getProgramListCount)(void* self);
  tresult (*getProgramListInfo)(void* self, int32_t listIndex, ProgramListInfo* info);
  tresult (*getProgramName)(void* self, int32_t listId, int32_t programIndex, char16_t* name);
  tresult (*getProgramInfo)(void* self, int32_t listId, int32_t programIndex, const char* attributeId,
                            char16_t* attributeValue);
  tresult (*hasProgramPitchNames)(void* self, int32_t listId, int32_t programIndex);
  tresult (*getProgramPitchName)(void* self, int32_t listId, int32_t programIndex, int16_t midiPitch, char16_t* name);
  int32_t (*getSelectedUnit)(void* self);
  tresult (*selectUnit)(void* self, int32_t unitId);
  tresult (*getUnitByBus)(void* self, int32_t type, int32_t dir, int32_t busIndex, int32_t channel, int32_t* unitId);
  tresult (*setUnitProgramData)(void* self, int32_t listOrUnitId, int32_t programIndex, IBStream* data);
};

struct IUnitInfo {
  const IUnitInfoVtbl* lpVtbl;
};

// getUnitCount sits at slot 3 and getSelectedUnit at slot 11, and the twelve methods after
// FUnknown make fifteen slots.
static_assert(offsetof(IUnitInfoVtbl, getUnitCount) == 8 * 3);
static_assert(offsetof(IUnitInfoVtbl, getSelectedUnit) == 8 * 11);
static_assert(sizeof(IUnitInfoVtbl) == 8 * 15);

}  // namespace tovrak::abi
