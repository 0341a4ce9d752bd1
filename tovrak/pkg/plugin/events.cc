/*
 * Turns host note events into MIDI events. convertEvent chooses note-on or note-off from the event
 * type, copies the channel, pitch and sample offset, and maps the floating-point velocity through
 * velocityToMIDI. Any other type gives an empty event flagged false.
 */
#include "tovrak/pkg/plugin/events.h"

#include <cmath>

namespace tovrak::plugin {

uint8_t velocityToMIDI(double velocity) {
  // For example, 0.5 × 127 = 63.5 rounds to 64, and 1.2 × 127 = 152.4 rounds to 152, which is then
  // capped at 127.
  double v = std::round(velocity * 127.0);
  // A negative velocity rounds to zero or below and gives 0. NaN fails every comparison, so it
  // also lands here.
  if (!(v > 0)) return 0;  // also NaN
  if (v > 127) return 127;
  return uint8_t(v);
}

std::pair<midi::Event, bool> convertEvent(const abi::Event& e) {
  switch (e.type) {
    case abi::kNoteOnEvent:
      return {midi::NewNoteOn(uint8_t(e.noteOn.channel), uint8_t(e.noteOn.pitch), velocityToMIDI(e.noteOn.velocity),
                              e.sampleOffset),
              true};
    case abi::kNoteOffEvent: {
      midi::Event off;
      off.Type = midi::EventTypeNoteOff;
      off.Channel = uint8_t(e.noteOff.channel);
      off.Data1 = uint8_t(e.noteOff.pitch);
      off.Data2 = velocityToMIDI(e.noteOff.velocity);
      off.Offset = e.sampleOffset;
      return {off, true};
    }
    default:
      return {midi::Event{}, false};
  }
}

}  // namespace tovrak::plugin
