/*
 * Checks how host note events become MIDI events: velocityToMIDI scales a velocity from 0 to 1
 * onto 0 to 127, and convertEvent keeps note-on and note-off events while reporting every other
 * type as not converted.
 */
#include "tovrak/pkg/plugin/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tovrak::plugin {
namespace {

TEST(VelocityToMIDITest, RoundsHalvesAwayFromZeroWithinRange) {
  struct Case {
    double in;
    uint8_t want;
  };
  // Velocity is scaled by 127 and rounded half away from zero: 0.5 gives 63.5, so 64, and 0.0039
  // gives about 0.495, so 0; values past either end clamp, and NaN answers 0.
  const Case cases[] = {{1.0, 127}, {0.5, 64}, {0.0039, 0}, {double(0.004f), 1},  {0.0, 0},
                        {-0.2, 0},  {1.5, 127}, {NAN, 0},    {INFINITY, 127},      {-INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(velocityToMIDI(c.in), c.want) << c.in;
}

abi::Event hostEvent(uint16_t type) {
  abi::Event e;
  // Zeroed so that every field the tests leave unset reads as zero.
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

TEST(ConvertEventTest, NotesBecomeMIDIEventsOthersAreDropped) {
  abi::Event on = hostEvent(abi::kNoteOnEvent);
  on.sampleOffset = 5;
  on.noteOn.channel = 0;
  on.noteOn.pitch = 60;
  on.noteOn.velocity = 100.0f / 127.0f;
  auto [e, ok] = convertEvent(on);
  ASSERT_TRUE(ok);
  EXPECT_EQ(e.String(), "NoteOn{ch:0, note:60, vel:100, offset:5}");

  // Channel 300 comes back as 44, which is 300 minus 256, so only the low eight bits of the
  // channel are kept.
  on.noteOn.channel = 300;
  EXPECT_EQ(convertEvent(on).first.Channel, 44);

  abi::Event off = hostEvent(abi::kNoteOffEvent);
  off.sampleOffset = 7;
  off.noteOff.channel = 3;
  off.noteOff.pitch = 61;
  off.noteOff.velocity = 0.5f;
  auto [o, ok2] = convertEvent(off);
  ASSERT_TRUE(ok2);
  EXPECT_EQ(o.String(), "NoteOff{ch:3, note:61, vel:64, offset:7}");

  EXPECT_FALSE(convertEvent(hostEvent(abi::kDataEvent)).second);
  EXPECT_FALSE(convertEvent(hostEvent(abi::kPolyPressureEvent)).second);
}

}  // namespace
}  // namespace tovrak::plugin
