// The host's block data as block processing reads and writes it: parameter
// changes, input and output events and channel tables. Each function checks
// the host object, its table and the slot it calls, and otherwise hands back
// the host's answer unchanged.
#pragma once

#include <cstdint>

#include "tovrak/bridge/abi/processor.h"

namespace tovrak::bridge {

// [audio thread] 0 when something is missing.
int32_t getParameterChangeCount(abi::IParameterChanges* changes);
// [audio thread] The queue of one parameter; null when something is missing.
abi::IParamValueQueue* getParameterData(abi::IParameterChanges* changes, int32_t index);
// [audio thread] 0 when something is missing.
uint32_t getParameterId(abi::IParamValueQueue* queue);
int32_t getPointCount(abi::IParamValueQueue* queue);
// [audio thread] The host writes the sample offset straight into the
// caller's cell (so it may change on failure too) and the value into a cell
// of its own, copied out only when the host answers 0. 1 when something is
// missing.
abi::tresult getPoint(abi::IParamValueQueue* queue, int32_t index, int32_t* sampleOffset, double* value);

// [audio thread] 0 when something is missing.
int32_t getEventCount(abi::IEventList* list);
// [audio thread] The host copies one event into the caller's record; 1 when
// something is missing.
abi::tresult getEvent(abi::IEventList* list, int32_t index, abi::Event* event);
uint16_t getEventType(const abi::Event* event);
abi::NoteOnEvent* getNoteOnEvent(abi::Event* event);
abi::NoteOffEvent* getNoteOffEvent(abi::Event* event);
float** getChannelBuffers32(const abi::AudioBusBuffers* busBuffers);

// [audio thread] Sends a note-on (noteOn not 0) or note-off on event bus 0
// with note id -1 and the 7-bit velocity scaled to 0..1; the host's answer is
// dropped, and nothing is sent when something is missing.
void addOutputNote(abi::IEventList* list, int32_t sampleOffset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                   int32_t noteOn);

}  // namespace tovrak::bridge
