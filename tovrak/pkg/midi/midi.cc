/*
 * Implements the event model: names for event types, type-dependent reads of an Event's data
 * bytes, and an EventQueue that keeps events sorted by sample offset behind a shared mutex.
 * Readers take a shared lock and writers an exclusive one. EventBuffer owns two independent
 * queues, input and output, and only forwards calls to them. TryReserve checks a size with a
 * non-throwing allocation before it lets the vector reserve, so a size that cannot be had returns
 * false rather than throwing.
 */
#include "tovrak/pkg/midi/midi.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "base/format.h"

namespace tovrak::midi {

std::string String(EventType t) {
  switch (t) {
    case EventTypeNoteOff:
      return "NoteOff";
    case EventTypeNoteOn:
      return "NoteOn";
    case EventTypePolyPressure:
      return "PolyPressure";
    case EventTypeControlChange:
      return "ControlChange";
    case EventTypeProgramChange:
      return "ProgramChange";
    case EventTypeChannelPressure:
      return "ChannelPressure";
    case EventTypePitchBend:
      return "PitchBend";
    case EventTypeSystemExclusive:
      return "SysEx";
    case EventTypeClock:
      return "Clock";
    case EventTypeStart:
      return "Start";
    case EventTypeStop:
      return "Stop";
    case EventTypeContinue:
      return "Continue";
    case EventTypeReset:
      return "Reset";
    case EventTypeActiveSensing:
      return "ActiveSensing";
  }
  // Values outside the enum fall through the switch and print their number, so EventType(20) gives
  // "EventType(20)".
  return base::Sprintf("EventType(%d)", int(t));
}

// Relies on the enum order NoteOff=0, NoteOn=1, PolyPressure=2, so the comparison covers exactly
// those three types.
uint8_t Event::Note() const { return Type <= EventTypePolyPressure ? Data1 : 0; }

// Covers only NoteOff and NoteOn; a poly-pressure event answers 0 even though its Data2 holds the
// pressure.
uint8_t Event::Velocity() const { return Type <= EventTypeNoteOn ? Data2 : 0; }

// Works on a copy, including the SysEx bytes, and leaves this event unchanged.
Event Event::ShiftOffset(int32_t delta) const {
  Event e = *this;
  e.Offset += delta;
  return e;
}

double Event::NormalizedBend() const { return double(Bend) / 8192.0; }

// Each type-specific part ends in ", " so that the offset always closes the braces; types with no
// case, such as Clock, print only "Clock{offset:0}".
std::string Event::String() const {
  std::string s = midi::String(Type) + "{";
  switch (Type) {
    case EventTypeNoteOff:
    case EventTypeNoteOn:
      s += base::Sprintf("ch:%d, note:%d, vel:%d, ", Channel, Data1, Data2);
      break;
    case EventTypePolyPressure:
      s += base::Sprintf("ch:%d, note:%d, pressure:%d, ", Channel, Data1, Data2);
      break;
    case EventTypeControlChange:
      s += base::Sprintf("ch:%d, ctrl:%d, val:%d, ", Channel, Data1, Data2);
      break;
    case EventTypeProgramChange:
      s += base::Sprintf("ch:%d, prog:%d, ", Channel, Data1);
      break;
    case EventTypeChannelPressure:
      s += base::Sprintf("ch:%d, pressure:%d, ", Channel, Data1);
      break;
    case EventTypePitchBend:
      s += base::Sprintf("ch:%d, val:%d, ", Channel, Bend);
      break;
    case EventTypeSystemExclusive:
      s += base::Sprintf("bytes:%d, ", SysEx.size());
      break;
    default:
      break;
  }
  return s + base::Sprintf("offset:%d}", Offset);
}

Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset) {
  Event e;
  e.Type = EventTypeNoteOn;
  e.Channel = channel;
  e.Data1 = note;
  e.Data2 = velocity;
  e.Offset = offset;
  return e;
}

// Reserving 128 up front means blocks with fewer events never allocate.
EventQueue::EventQueue() { events.reserve(defaultQueueCapacity); }

std::unique_ptr<EventQueue> NewEventQueue() { return std::make_unique<EventQueue>(); }

// Caller must hold the exclusive lock. The walk stops at the first earlier event whose offset is
// not greater, so ties go after existing ones: adding offset 5 to [0,2,5] stops at i=3, behind the
// older 5.
void EventQueue::insert(const Event& e) {
  // From the end backwards: events arrive mostly in order, so this is
  // usually one comparison.
  size_t i = events.size();
  while (i > 0 && events[i - 1].Offset > e.Offset) --i;
  events.insert(events.begin() + std::ptrdiff_t(i), e);
}

void EventQueue::Add(const Event& e) {
  std::unique_lock lock(mu);
  insert(e);
}

// Returns the same list so calls can be chained.
std::vector<Event>& EventQueue::AppendAllEvents(std::vector<Event>& list) const {
  std::shared_lock lock(mu);
  list.insert(list.end(), events.begin(), events.end());
  return list;
}

void EventQueue::Clear() {
  std::unique_lock lock(mu);
  events.clear();
}

bool EventQueue::IsEmpty() const {
  std::shared_lock lock(mu);
  return events.empty();
}

size_t EventQueue::Size() const {
  std::shared_lock lock(mu);
  return events.size();
}

// Every event moves by the same delta, so the sort order is kept.
void EventQueue::OffsetEvents(int32_t delta) {
  std::unique_lock lock(mu);
  for (Event& e : events) e.Offset += delta;
}

// find_if depends on ascending order. With offsets [6,15] and offset 10, the 6 is erased and 15
// becomes 5; an event exactly at offset is kept and becomes 0.
void EventQueue::RemoveProcessedEvents(int32_t offset) {
  std::unique_lock lock(mu);
  auto firstKept = std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.Offset >= offset; });
  events.erase(events.begin(), firstKept);
  for (Event& e : events) e.Offset -= offset;
}

size_t EventQueue::capacity() const {
  std::shared_lock lock(mu);
  return events.capacity();
}

// Exclusive lock, since reserving may reallocate the vector under readers.
bool EventQueue::reserve(size_t n) {
  std::unique_lock lock(mu);
  return TryReserve(events, n);
}

EventBuffer::EventBuffer() : inputQueue(NewEventQueue()), outputQueue(NewEventQueue()) {}

std::unique_ptr<EventBuffer> NewEventBuffer() { return std::make_unique<EventBuffer>(); }

void EventBuffer::AddInputEvent(const Event& e) { inputQueue->Add(e); }

std::vector<Event>& EventBuffer::AppendOutputEvents(std::vector<Event>& list) const {
  return outputQueue->AppendAllEvents(list);
}

void EventBuffer::ClearInput() { inputQueue->Clear(); }

void EventBuffer::ClearOutput() { outputQueue->Clear(); }

// Each queue is locked separately, so a concurrent reader may see the input cleared while the
// output is not yet.
void EventBuffer::ClearAll() {
  inputQueue->Clear();
  outputQueue->Clear();
}

bool EventBuffer::ReserveOutputEvents(size_t count) { return outputQueue->reserve(count); }

bool TryReserve(std::vector<Event>& list, size_t n) {
  if (n <= list.capacity()) return true;
  // Beyond max_size, reserve would throw length_error rather than bad_alloc, so this case is
  // answered first.
  if (n > list.max_size()) return false;
  // The non-throwing form answers whether the room can be had at all; only
  // then does the vector allocate it.
  void* probe = ::operator new(n * sizeof(Event), std::nothrow);
  if (probe == nullptr) return false;
  ::operator delete(probe);
  // The probe can succeed and the real allocation still fail; that bad_alloc becomes false and
  // leaves the list as it was.
  try {
    list.reserve(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace tovrak::midi
