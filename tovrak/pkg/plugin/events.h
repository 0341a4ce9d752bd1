// Conversion of the host's VST3 note events into the framework's MIDI events.
#pragma once

#include <cstdint>
#include <utility>

#include "tovrak/bridge/abi/processor.h"
#include "tovrak/pkg/midi/midi.h"

namespace tovrak::plugin {

// Note-on and note-off become NoteOn and NoteOff with a 7-bit velocity; every
// other event type gives no event (false).
std::pair<midi::Event, bool> convertEvent(const abi::Event& e);

// velocity × 127 to the nearest integer, halves away from zero, within 0..127;
// NaN gives 0.
uint8_t velocityToMIDI(double velocity);

}  // namespace tovrak::plugin
