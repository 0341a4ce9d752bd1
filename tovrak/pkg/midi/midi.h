// The framework's host-neutral note-event model: a compact MIDI-style Event,
// a queue that keeps events in sample-offset order, and the pair of queues
// (host to processor, processor to host) that every process context carries.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace tovrak::midi {

enum EventType : uint8_t {
  EventTypeNoteOff = 0,
  EventTypeNoteOn = 1,
  EventTypePolyPressure = 2,
  EventTypeControlChange = 3,
  EventTypeProgramChange = 4,
  EventTypeChannelPressure = 5,
  EventTypePitchBend = 6,
  EventTypeSystemExclusive = 7,
  EventTypeClock = 8,
  EventTypeStart = 9,
  EventTypeStop = 10,
  EventTypeContinue = 11,
  EventTypeReset = 12,
  EventTypeActiveSensing = 13,
};

std::string String(EventType t);

// Standard MIDI controller numbers.
inline constexpr uint8_t CCModWheel = 1;
inline constexpr uint8_t CCBreath = 2;
inline constexpr uint8_t CCFoot = 4;
inline constexpr uint8_t CCPortamentoTime = 5;
inline constexpr uint8_t CCVolume = 7;
inline constexpr uint8_t CCBalance = 8;
inline constexpr uint8_t CCPan = 10;
inline constexpr uint8_t CCExpression = 11;
inline constexpr uint8_t CCSustain = 64;
inline constexpr uint8_t CCPortamento = 65;
inline constexpr uint8_t CCSostenuto = 66;
inline constexpr uint8_t CCSoft = 67;
inline constexpr uint8_t CCLegato = 68;
inline constexpr uint8_t CCHold2 = 69;
inline constexpr uint8_t CCAllSoundOff = 120;
inline constexpr uint8_t CCResetAll = 121;
inline constexpr uint8_t CCLocalControl = 122;
inline constexpr uint8_t CCAllNotesOff = 123;

inline constexpr uint8_t maxNoteNumber = 127;
inline constexpr uint8_t referenceNote = 69;
inline constexpr int32_t semitonesPerOctave = 12;

// A plain value, copied in and out of queues.
struct Event {
  std::vector<uint8_t> SysEx;  // system-exclusive data; empty for other types
  int32_t Offset = 0;          // sample position within the block or piece
  int16_t Bend = 0;
  EventType Type = EventTypeNoteOff;
  uint8_t Channel = 0;
  uint8_t Data1 = 0;  // note, controller or program number
  uint8_t Data2 = 0;  // velocity, pressure or controller value

  // Data1 for note and poly-pressure events, else 0.
  uint8_t Note() const;
  // Data2 for note events, else 0.
  uint8_t Velocity() const;
  Event ShiftOffset(int32_t delta) const;
  // The pitch bend scaled to -1..1 (-8192 gives -1, 8191 just under 1).
  double NormalizedBend() const;
  std::string String() const;
};

Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset);

inline constexpr size_t defaultQueueCapacity = 128;

// Events in ascending offset, equal offsets in the order added, under a
// reader-writer lock. Clearing keeps the room, so a block allocates only when
// it brings more events than the queue has held before.
class EventQueue {
 public:
  EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  void Add(const Event& e);
  // Appends copies of all queued events, in queue order, to list.
  std::vector<Event>& AppendAllEvents(std::vector<Event>& list) const;
  void Clear();

  bool IsEmpty() const;
  size_t Size() const;
  // Moves every queued event by delta samples.
  void OffsetEvents(int32_t delta);
  // Drops the events before offset and moves the rest to start at 0.
  void RemoveProcessedEvents(int32_t offset);

  size_t capacity() const;
  // Grows the room to at least n; false, with the room unchanged, when the
  // memory cannot be had.
  bool reserve(size_t n);

 private:
  void insert(const Event& e);

  std::vector<Event> events;
  mutable std::shared_mutex mu;
};

std::unique_ptr<EventQueue> NewEventQueue();

// The input (host to processor) and output (processor to host) queues.
class EventBuffer {
 public:
  EventBuffer();

  void AddInputEvent(const Event& e);
  std::vector<Event>& AppendOutputEvents(std::vector<Event>& list) const;
  void ClearInput();
  void ClearOutput();
  void ClearAll();
  // Grows the output queue's room to at least count; never shrinks it. False
  // when the memory cannot be had.
  bool ReserveOutputEvents(size_t count);

  EventQueue& Input() { return *inputQueue; }
  EventQueue& Output() { return *outputQueue; }

 private:
  std::unique_ptr<EventQueue> inputQueue;
  std::unique_ptr<EventQueue> outputQueue;
};

std::unique_ptr<EventBuffer> NewEventBuffer();

// Grows the list's room to at least n without a throwing allocation that
// fails (GCC's AddressSanitizer aborts there rather than throwing): for
// sizes a host or a processor chooses. False, with the list unchanged, when
// the memory cannot be had.
bool TryReserve(std::vector<Event>& list, size_t n);

}  // namespace tovrak::midi
