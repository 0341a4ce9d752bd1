/*
 * Unit tests for the event model: EventQueue ordering and tie rules, room kept across clearing,
 * rebasing after processed events, the separate queues of EventBuffer and its non-shrinking
 * reserve, per-type String output, and TryReserve refusing sizes that cannot be had.
 */
#include "tovrak/pkg/midi/midi.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovrak::midi {
namespace {

// Makes a note-on on channel 0 at velocity 100; the note number serves as a tag showing where each
// event ended up.
Event at(int32_t offset, uint8_t note) { return NewNoteOn(0, note, 100, offset); }

// Offsets 5,2,5,0 carry tags 1–4. The expected order is 0(4), 2(2), 5(1), 5(3), so the two
// offset-5 events stay in arrival order.
TEST(EventQueueTest, KeepsOffsetOrderAndArrivalOrderForTies) {
  EventQueue q;
  q.Add(at(5, 1));
  q.Add(at(2, 2));
  q.Add(at(5, 3));
  q.Add(at(0, 4));
  std::vector<Event> out;
  q.AppendAllEvents(out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].Data1, 4);
  EXPECT_EQ(out[1].Data1, 2);
  EXPECT_EQ(out[2].Data1, 1);
  EXPECT_EQ(out[3].Data1, 3);
}

TEST(EventQueueTest, ClearKeepsRoomAndGrowthIsKept) {
  EventQueue q;
  EXPECT_GE(q.capacity(), defaultQueueCapacity);
  // 300 events exceed the default 128, forcing growth, which Clear must then keep.
  for (int i = 0; i < 300; ++i) q.Add(at(i, 1));
  size_t grown = q.capacity();
  EXPECT_GE(grown, 300u);
  q.Clear();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.capacity(), grown);
}

TEST(EventQueueTest, OffsetAndRemoveProcessed) {
  EventQueue q;
  q.Add(at(1, 1));
  q.Add(at(10, 2));
  // Offsets 1 and 10 become 6 and 15; removing before 10 drops the 6 and rebases 15 to 5.
  q.OffsetEvents(5);
  q.RemoveProcessedEvents(10);
  std::vector<Event> out;
  q.AppendAllEvents(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Offset, 5);
}

TEST(EventBufferTest, ReserveOutputNeverShrinks) {
  EventBuffer b;
  b.ReserveOutputEvents(500);
  EXPECT_GE(b.Output().capacity(), 500u);
  size_t room = b.Output().capacity();
  // A request below the current room must leave the capacity unchanged.
  b.ReserveOutputEvents(10);
  EXPECT_EQ(b.Output().capacity(), room);
}

TEST(EventBufferTest, QueuesAreSeparate) {
  EventBuffer b;
  b.AddInputEvent(at(3, 60));
  b.Output().Add(at(1, 61));
  std::vector<Event> out;
  b.AppendOutputEvents(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 61);
  b.ClearAll();
  EXPECT_TRUE(b.Input().IsEmpty());
  EXPECT_TRUE(b.Output().IsEmpty());
}

TEST(EventTest, StringByType) {
  struct Case {
    Event e;
    std::string want;
  };
  Event cc;
  cc.Type = EventTypeControlChange;
  cc.Channel = 2;
  cc.Data1 = 7;
  cc.Data2 = 90;
  Event sysex;
  sysex.Type = EventTypeSystemExclusive;
  sysex.SysEx = {1, 2, 3};
  Event unknown;
  // 20 lies past the last enumerator, which is 13, so this case exercises the numeric fallback
  // name.
  unknown.Type = EventType(20);
  Event bend;
  bend.Type = EventTypePitchBend;
  bend.Bend = -200;
  bend.Offset = 9;
  Event clock;
  clock.Type = EventTypeClock;
  const Case cases[] = {
      {NewNoteOn(0, 60, 100, 5), "NoteOn{ch:0, note:60, vel:100, offset:5}"},
      {cc, "ControlChange{ch:2, ctrl:7, val:90, offset:0}"},
      {sysex, "SysEx{bytes:3, offset:0}"},
      {unknown, "EventType(20){offset:0}"},
      {bend, "PitchBend{ch:0, val:-200, offset:9}"},
      {clock, "Clock{offset:0}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.e.String(), c.want);
}

Event withData(EventType type, uint8_t data1, uint8_t data2) {
  Event e;
  e.Type = type;
  e.Data1 = data1;
  e.Data2 = data2;
  return e;
}

TEST(EventTest, NoteAndVelocityOnlyWhereTheyMeanSomething) {
  const struct {
    Event e;
    int note;
    int velocity;
  } cases[] = {
      {withData(EventTypeControlChange, 7, 9), 0, 0},
      {withData(EventTypePolyPressure, 60, 33), 60, 0},
      {withData(EventTypeNoteOff, 61, 20), 61, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.e.String());
    EXPECT_EQ(c.e.Note(), c.note);
    EXPECT_EQ(c.e.Velocity(), c.velocity);
  }
  // Shifting from offset 0 by -3 shows that negative offsets are kept as they are.
  EXPECT_EQ(withData(EventTypeNoteOff, 61, 20).ShiftOffset(-3).Offset, -3);
}

TEST(EventBufferTest, RoomThatCannotBeHadIsAnAnswer) {
  std::vector<Event> list;
  EXPECT_TRUE(TryReserve(list, 500));
  EXPECT_GE(list.capacity(), 500u);
  size_t room = list.capacity();
  // Fails the max_size check before any allocation, so the capacity stays.
  EXPECT_FALSE(TryReserve(list, list.max_size() + 1));
  EXPECT_EQ(list.capacity(), room);
  EventBuffer b;
  // After refusing SIZE_MAX, the same buffer must still accept a reasonable reservation.
  EXPECT_FALSE(b.ReserveOutputEvents(std::numeric_limits<size_t>::max()));
  EXPECT_TRUE(b.ReserveOutputEvents(300));
  EXPECT_GE(b.Output().capacity(), 300u);
}

}  // namespace
}  // namespace tovrak::midi
