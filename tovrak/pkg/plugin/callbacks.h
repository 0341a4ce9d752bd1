// The callbacks through which the native objects reach the package side.
//
// Each runs under the fault guard (guard.h) and answers a VST3 result code, a
// count, a value or an object; the instance callbacks take the component
// number that the native object carries first and find the instance in the
// component table (table.h). The native layer calls nothing else here.
#pragma once

#include <cstdint>

#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/factory.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/bridge/abi/view.h"

namespace tovrak::bridge {
struct Component;
struct PlugView;
}

namespace tovrak::plugin {

// Factory [UI thread]. The texts go into the fields of the host's records.
abi::tresult GoGetFactoryInfo(char* vendor, char* url, char* email, int32_t* flags);
int32_t GoCountClasses();
abi::tresult GoGetClassInfo(int32_t index, char* cid, int32_t* cardinality, char* category, char* name);
// The new instance's native object with its one creation reference, or null.
bridge::Component* GoCreateInstance(const char* cid);

// Final release of an instance's native object [any thread].
void GoReleaseComponent(uintptr_t number);

// IComponent [UI thread].
abi::tresult GoComponentInitialize(uintptr_t number, abi::FUnknown* context);
abi::tresult GoComponentTerminate(uintptr_t number);
void GoComponentGetControllerClassId(uintptr_t number, char* classId);
abi::tresult GoComponentSetIoMode(uintptr_t number, int32_t mode);
int32_t GoComponentGetBusCount(uintptr_t number, int32_t type, int32_t dir);
abi::tresult GoComponentGetBusInfo(uintptr_t number, int32_t type, int32_t dir, int32_t index, abi::BusInfo* bus);
abi::tresult GoComponentActivateBus(uintptr_t number, int32_t type, int32_t dir, int32_t index, uint8_t state);
abi::tresult GoComponentSetActive(uintptr_t number, uint8_t state);
abi::tresult GoComponentSetState(uintptr_t number, abi::IBStream* stream);
abi::tresult GoComponentGetState(uintptr_t number, abi::IBStream* stream);

// IAudioProcessor [UI thread, except GoAudioProcess: audio thread].
abi::tresult GoAudioSetBusArrangements(uintptr_t number, uint64_t* inputs, int32_t numIns, uint64_t* outputs,
                                       int32_t numOuts);
abi::tresult GoAudioGetBusArrangement(uintptr_t number, int32_t dir, int32_t index, uint64_t* arr);
abi::tresult GoAudioCanProcessSampleSize(uintptr_t number, int32_t symbolicSampleSize);
uint32_t GoAudioGetLatencySamples(uintptr_t number);
abi::tresult GoAudioSetupProcessing(uintptr_t number, abi::ProcessSetup* setup);
abi::tresult GoAudioSetProcessing(uintptr_t number, uint8_t state);
abi::tresult GoAudioProcess(uintptr_t number, abi::ProcessData* data);
uint32_t GoAudioGetTailSamples(uintptr_t number);

// IEditController [UI thread].
abi::tresult GoEditControllerSetComponentState(uintptr_t number, abi::IBStream* stream);
abi::tresult GoEditControllerSetState(uintptr_t number, abi::IBStream* stream);
abi::tresult GoEditControllerGetState(uintptr_t number, abi::IBStream* stream);
int32_t GoEditControllerGetParameterCount(uintptr_t number);
abi::tresult GoEditControllerGetParameterInfo(uintptr_t number, int32_t index, abi::ParameterInfo* info);
abi::tresult GoEditControllerGetParamStringByValue(uintptr_t number, uint32_t id, double valueNormalized,
                                                   char16_t* string);
abi::tresult GoEditControllerGetParamValueByString(uintptr_t number, uint32_t id, char16_t* string,
                                                   double* valueNormalized);
double GoEditControllerNormalizedParamToPlain(uintptr_t number, uint32_t id, double valueNormalized);
double GoEditControllerPlainParamToNormalized(uintptr_t number, uint32_t id, double plainValue);
double GoEditControllerGetParamNormalized(uintptr_t number, uint32_t id);
abi::tresult GoEditControllerSetParamNormalized(uintptr_t number, uint32_t id, double value);
abi::tresult GoEditControllerSetComponentHandler(uintptr_t number, abi::IComponentHandler* handler);

// IMidiMapping and IUnitInfo [UI thread]. The two yes-or-no answers decide
// whether the native object offers those interfaces at all.
int32_t GoHasMIDIControllerMapping(uintptr_t number);
abi::tresult GoGetMIDIControllerAssignment(uintptr_t number, int32_t busIndex, int16_t channel, int16_t controller,
                                           uint32_t* id);
int32_t GoFactoryProgramListCount(uintptr_t number);
abi::tresult GoFactoryProgramListInfo(uintptr_t number, abi::ProgramListInfo* info);
abi::tresult GoFactoryProgramName(uintptr_t number, int32_t listId, int32_t programIndex, char16_t* name);

// Plug view [UI thread; GoPlugViewDestroy: the thread of the view's last
// release]. The view callbacks take the handle of the view's bridge, the
// tick the handle of its tick function. Plug-view argument errors answer 2.
// The new bridge's handle, or 0 for no view; scalable is set to 1 when the
// editor can scale. The bridge keeps view but takes no reference on it.
uintptr_t GoEditControllerCreateView(uintptr_t number, bridge::PlugView* view, uint8_t* scalable);
void GoPlugViewDestroy(uintptr_t handle);
abi::tresult GoPlugViewSupportsPlatform(uintptr_t handle, const char* type);
abi::tresult GoPlugViewAttach(uintptr_t handle, uintptr_t parent, const char* type);
abi::tresult GoPlugViewRemove(uintptr_t handle);
abi::tresult GoPlugViewGetSize(uintptr_t handle, abi::ViewRect* rect);
abi::tresult GoPlugViewResize(uintptr_t handle, abi::ViewRect* rect);
abi::tresult GoPlugViewCanResize(uintptr_t handle);
abi::tresult GoPlugViewConstrainSize(uintptr_t handle, abi::ViewRect* rect);
void GoPlugViewTimerTick(uintptr_t tickHandle);
abi::tresult GoPlugViewWheel(uintptr_t handle, float distance);
// down: 1 for key down, 0 for key up.
abi::tresult GoPlugViewKey(uintptr_t handle, uint16_t character, int16_t keyCode, int16_t modifiers, uint8_t down);
abi::tresult GoPlugViewFocus(uintptr_t handle, uint8_t focused);
abi::tresult GoPlugViewScale(uintptr_t handle, float factor);

}  // namespace tovrak::plugin
