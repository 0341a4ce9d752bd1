/*
 * Wraps the host's per-block objects: parameter-change lists and their value queues, input and
 * output event lists, and audio bus channel tables. Each wrapper gets the object's table through
 * one shared helper. If the object, its table or the needed slot is absent, it returns the neutral
 * answer (0, null or kResultFalse) without calling the host; otherwise the host's result passes
 * through. The event accessors and the channel-table getter do no checks and expect a valid
 * record. addOutputNote builds a complete note record from scratch before handing it to the host's
 * list.
 */
#include "tovrak/bridge/process.h"

#include <cstring>

namespace tovrak::bridge {

namespace {

// Works for any host face whose first member is lpVtbl. The return type follows that member, so
// each wrapper gets its own table type.
template <class T>
auto table(T* obj) -> decltype(obj->lpVtbl) {
  return obj != nullptr ? obj->lpVtbl : nullptr;
}

}  // namespace

int32_t getParameterChangeCount(abi::IParameterChanges* changes) {
  const auto* t = table(changes);
  if (t == nullptr || t->getParameterCount == nullptr) return 0;
  return t->getParameterCount(changes);
}

abi::IParamValueQueue* getParameterData(abi::IParameterChanges* changes, int32_t index) {
  const auto* t = table(changes);
  if (t == nullptr || t->getParameterData == nullptr) return nullptr;
  return t->getParameterData(changes, index);
}

uint32_t getParameterId(abi::IParamValueQueue* queue) {
  const auto* t = table(queue);
  if (t == nullptr || t->getParameterId == nullptr) return 0;
  return t->getParameterId(queue);
}

int32_t getPointCount(abi::IParamValueQueue* queue) {
  const auto* t = table(queue);
  if (t == nullptr || t->getPointCount == nullptr) return 0;
  return t->getPointCount(queue);
}

abi::tresult getPoint(abi::IParamValueQueue* queue, int32_t index, int32_t* sampleOffset, double* value) {
  const auto* t = table(queue);
  // Both output cells are required: a null cell fails before the host is called, since the host
  // would write through it.
  if (t == nullptr || t->getPoint == nullptr || sampleOffset == nullptr || value == nullptr) {
    return abi::kResultFalse;
  }
  double v = 0;
  abi::tresult r = t->getPoint(queue, index, sampleOffset, &v);
  // The value is copied out only on kResultOk. For example, a host that writes 0.5 and then
  // answers kResultFalse leaves the caller's -1 in place.
  if (r == abi::kResultOk) *value = v;
  return r;
}

int32_t getEventCount(abi::IEventList* list) {
  const auto* t = table(list);
  if (t == nullptr || t->getEventCount == nullptr) return 0;
  return t->getEventCount(list);
}

abi::tresult getEvent(abi::IEventList* list, int32_t index, abi::Event* event) {
  const auto* t = table(list);
  if (t == nullptr || t->getEvent == nullptr || event == nullptr) return abi::kResultFalse;
  return t->getEvent(list, index, event);
}

// No null checks here: event must point to a record already filled, for example by getEvent.
uint16_t getEventType(const abi::Event* event) { return event->type; }

// Returns the address of the noteOn member whatever the event's type, so callers check
// getEventType first.
abi::NoteOnEvent* getNoteOnEvent(abi::Event* event) { return &event->noteOn; }

abi::NoteOffEvent* getNoteOffEvent(abi::Event* event) { return &event->noteOff; }

float** getChannelBuffers32(const abi::AudioBusBuffers* busBuffers) { return busBuffers->channelBuffers32; }

void addOutputNote(abi::IEventList* list, int32_t sampleOffset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                   int32_t noteOn) {
  const auto* t = table(list);
  if (t == nullptr || t->addEvent == nullptr) return;
  abi::Event e;
  // Clearing the whole record first leaves every field not set below at zero, including any bytes
  // past the note member.
  std::memset(&e, 0, sizeof e);
  e.busIndex = 0;
  e.sampleOffset = sampleOffset;
  e.ppqPosition = 0.0;
  e.flags = 0;
  // Maps the 7-bit velocity to 0..1: 127 gives 1.0, 64 gives about 0.504 and 0 gives 0.0.
  float v = float(velocity) / 127.0f;
  if (noteOn != 0) {
    e.type = abi::kNoteOnEvent;
    e.noteOn.channel = int16_t(channel);
    e.noteOn.pitch = int16_t(pitch);
    e.noteOn.tuning = 0.0f;
    e.noteOn.velocity = v;
    e.noteOn.length = 0;
    e.noteOn.noteId = -1;
  } else {
    e.type = abi::kNoteOffEvent;
    e.noteOff.channel = int16_t(channel);
    e.noteOff.pitch = int16_t(pitch);
    e.noteOff.velocity = v;
    e.noteOff.noteId = -1;
    e.noteOff.tuning = 0.0f;
  }
  // A list that refuses the event loses the note with no sign to the caller.
  t->addEvent(list, &e);
}

}  // namespace tovrak::bridge
