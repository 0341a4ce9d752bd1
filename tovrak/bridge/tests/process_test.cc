// The host calls of block processing, against small fakes of the host's
// parameter-change and event lists.
#include "tovrak/bridge/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tovrak::bridge {
namespace {

// Stands in for a host value queue. lpVtbl comes first so that the fake's address can be cast to
// the interface. answer sets what queuePoint returns.
struct fakeQueue {
  const abi::IParamValueQueueVtbl* lpVtbl;
  uint32_t id = 0;
  std::vector<std::pair<int32_t, double>> points{};
  abi::tresult answer = abi::kResultOk;
};

// A host change list that returns its queues by index, without bounds checks.
struct fakeChanges {
  const abi::IParameterChangesVtbl* lpVtbl;
  std::vector<fakeQueue*> queues{};
};

// Collects the events that addOutputNote sends. addAnswer is what eventAdd reports, so a test can
// show that the wrapper ignores it.
struct fakeEvents {
  const abi::IEventListVtbl* lpVtbl;
  std::vector<abi::Event> events{};
  abi::tresult addAnswer = abi::kResultOk;
};

// Each slot function receives the fake itself as self, because face() casts the fake's address to
// the interface type.
uint32_t queueID(void* p) { return static_cast<fakeQueue*>(p)->id; }
int32_t queueCount(void* p) { return int32_t(static_cast<fakeQueue*>(p)->points.size()); }
// Like some hosts, writes the offset before it decides to fail.
abi::tresult queuePoint(void* p, int32_t index, int32_t* offset, double* value) {
  auto* q = static_cast<fakeQueue*>(p);
  *offset = q->points[size_t(index)].first;
  *value = q->points[size_t(index)].second;
  return q->answer;
}
int32_t changesCount(void* p) { return int32_t(static_cast<fakeChanges*>(p)->queues.size()); }
abi::IParamValueQueue* changesData(void* p, int32_t index) {
  // Hands back the fake queue under the interface type, so the result of getParameterData can be
  // compared with face<IParamValueQueue>(q).
  return reinterpret_cast<abi::IParamValueQueue*>(static_cast<fakeChanges*>(p)->queues[size_t(index)]);
}
int32_t eventCount(void* p) { return int32_t(static_cast<fakeEvents*>(p)->events.size()); }
// Copies the stored event into the caller's record, the way getEvent expects a host to.
abi::tresult eventGet(void* p, int32_t index, abi::Event* e) {
  *e = static_cast<fakeEvents*>(p)->events[size_t(index)];
  return abi::kResultOk;
}
abi::tresult eventAdd(void* p, abi::Event* e) {
  auto* l = static_cast<fakeEvents*>(p);
  l->events.push_back(*e);
  return l->addAnswer;
}

// Empty braces leave the FUnknown slots null, which the wrappers never call. Each last slot is
// null because no test uses it.
constexpr abi::IParamValueQueueVtbl queueVtbl = {{}, queueID, queueCount, queuePoint, nullptr};
constexpr abi::IParameterChangesVtbl changesVtbl = {{}, changesCount, changesData, nullptr};
constexpr abi::IEventListVtbl eventsVtbl = {{}, eventCount, eventGet, eventAdd};
// Tables with every slot null model a host object that has a table but no usable slots.
constexpr abi::IParamValueQueueVtbl emptyQueueVtbl = {};
constexpr abi::IParameterChangesVtbl emptyChangesVtbl = {};
constexpr abi::IEventListVtbl emptyEventsVtbl = {};

// Reinterprets a fake as a host face. This works only because each fake starts with its table
// pointer, as the interfaces do.
template <class Face, class Fake>
Face* face(Fake& f) {
  return reinterpret_cast<Face*>(&f);
}

TEST(BlockDataTest, ParameterChangesPassTheHostsAnswers) {
  // Queue id 7 with two points: offset 12 with value 0.25, and offset 40 with value 0.5.
  fakeQueue q{&queueVtbl, 7, {{12, 0.25}, {40, 0.5}}};
  fakeChanges c{&changesVtbl, {&q}};
  auto* changes = face<abi::IParameterChanges>(c);
  EXPECT_EQ(getParameterChangeCount(changes), 1);
  abi::IParamValueQueue* queue = getParameterData(changes, 0);
  ASSERT_EQ(queue, face<abi::IParamValueQueue>(q));
  EXPECT_EQ(getParameterId(queue), 7u);
  EXPECT_EQ(getPointCount(queue), 2);
  int32_t offset = -1;
  double value = -1;
  // Index 1 picks the second point, so offset 40 and value 0.5 come back.
  EXPECT_EQ(getPoint(queue, 1, &offset, &value), abi::kResultOk);
  EXPECT_EQ(offset, 40);
  EXPECT_EQ(value, 0.5);
  // A failing host may write the offset, but the value cell stays as it was.
  q.answer = abi::kResultFalse;
  // For index 0, queuePoint still writes offset 12 and value 0.25 before answering kResultFalse.
  value = -1;
  EXPECT_EQ(getPoint(queue, 0, &offset, &value), abi::kResultFalse);
  // The host's write to the offset cell lands even on failure, while the value stayed in
  // getPoint's local.
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(value, -1);
  // Null output cells are rejected before the host is called, so queuePoint never dereferences
  // them.
  EXPECT_EQ(getPoint(queue, 0, nullptr, &value), abi::kResultFalse);
  EXPECT_EQ(getPoint(queue, 0, &offset, nullptr), abi::kResultFalse);
}

TEST(BlockDataTest, MissingObjectsTablesAndSlotsGiveTheEmptyAnswers) {
  // For each face this covers a null object and a table with null slots; the queue also gets a
  // null table.
  fakeQueue q{&emptyQueueVtbl};
  fakeQueue noTable{nullptr};
  fakeChanges c{&emptyChangesVtbl};
  fakeEvents e{&emptyEventsVtbl};
  int32_t offset = 0;
  double value = 0;
  abi::Event ev{};
  for (abi::IParamValueQueue* queue : {static_cast<abi::IParamValueQueue*>(nullptr), face<abi::IParamValueQueue>(q),
                                       face<abi::IParamValueQueue>(noTable)}) {
    EXPECT_EQ(getParameterId(queue), 0u);
    EXPECT_EQ(getPointCount(queue), 0);
    EXPECT_EQ(getPoint(queue, 0, &offset, &value), abi::kResultFalse);
  }
  for (abi::IParameterChanges* changes : {static_cast<abi::IParameterChanges*>(nullptr), face<abi::IParameterChanges>(c)}) {
    EXPECT_EQ(getParameterChangeCount(changes), 0);
    EXPECT_EQ(getParameterData(changes, 0), nullptr);
  }
  for (abi::IEventList* list : {static_cast<abi::IEventList*>(nullptr), face<abi::IEventList>(e)}) {
    EXPECT_EQ(getEventCount(list), 0);
    EXPECT_EQ(getEvent(list, 0, &ev), abi::kResultFalse);
    // addOutputNote returns nothing; here it only has to skip the missing slot without crashing.
    addOutputNote(list, 0, 0, 60, 100, 1);
  }
  fakeEvents full{&eventsVtbl, {abi::Event{}}};
  // Even with a working list, a null destination record fails without calling eventGet.
  EXPECT_EQ(getEvent(face<abi::IEventList>(full), 0, nullptr), abi::kResultFalse);
}

TEST(BlockDataTest, EventsAreCopiedIntoTheCallersRecord) {
  abi::Event on{};
  on.sampleOffset = 17;
  on.type = abi::kNoteOnEvent;
  // By the checks below, this sets channel 3, pitch 64, tuning 0 and velocity 0.5.
  on.noteOn = {3, 64, 0.0f, 0.5f, 100, 9};
  fakeEvents e{&eventsVtbl, {on}};
  abi::Event got;
  // Filling the target with 0xAB shows that the fields checked below come from the host's copy,
  // not leftover memory.
  std::memset(&got, 0xAB, sizeof got);
  ASSERT_EQ(getEvent(face<abi::IEventList>(e), 0, &got), abi::kResultOk);
  EXPECT_EQ(getEventCount(face<abi::IEventList>(e)), 1);
  EXPECT_EQ(getEventType(&got), abi::kNoteOnEvent);
  EXPECT_EQ(getNoteOnEvent(&got)->pitch, 64);
  EXPECT_EQ(getNoteOnEvent(&got)->velocity, 0.5f);
  // Only the address is compared, because the note-off view of a note-on event holds nothing
  // meaningful.
  EXPECT_EQ(static_cast<void*>(getNoteOffEvent(&got)), static_cast<void*>(&got.noteOff));

  float left[4], right[4];
  float* channels[2] = {left, right};
  abi::AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  // getChannelBuffers32 returns the bus's own table pointer, not a copy of the channels.
  EXPECT_EQ(getChannelBuffers32(&bus), channels);
}

TEST(BlockDataTest, OutputNotesAreBuiltFresh) {
  fakeEvents e{&eventsVtbl};
  e.addAnswer = abi::kResultFalse;  // dropped
  // Upper limits: channel 15, pitch 127 and velocity 127, which scales to exactly 1.0.
  addOutputNote(face<abi::IEventList>(e), 74, 15, 127, 127, 1);
  // A note-off with velocity 0 gives 0.0.
  addOutputNote(face<abi::IEventList>(e), 3, 2, 60, 0, 0);
  ASSERT_EQ(e.events.size(), 2u);

  const abi::Event& on = e.events[0];
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.sampleOffset, 74);
  EXPECT_EQ(on.ppqPosition, 0.0);
  EXPECT_EQ(on.flags, 0);
  EXPECT_EQ(on.type, abi::kNoteOnEvent);
  EXPECT_EQ(on.noteOn.channel, 15);
  EXPECT_EQ(on.noteOn.pitch, 127);
  EXPECT_EQ(on.noteOn.tuning, 0.0f);
  EXPECT_EQ(on.noteOn.velocity, 1.0f);
  EXPECT_EQ(on.noteOn.length, 0);
  EXPECT_EQ(on.noteOn.noteId, -1);

  const abi::Event& off = e.events[1];
  EXPECT_EQ(off.type, abi::kNoteOffEvent);
  EXPECT_EQ(off.sampleOffset, 3);
  EXPECT_EQ(off.noteOff.channel, 2);
  EXPECT_EQ(off.noteOff.pitch, 60);
  EXPECT_EQ(off.noteOff.velocity, 0.0f);
  EXPECT_EQ(off.noteOff.noteId, -1);
  EXPECT_EQ(off.noteOff.tuning, 0.0f);
  // Every byte past the note-off member is zero: the record starts cleared.
  const auto* raw = reinterpret_cast<const uint8_t*>(&off);
  for (size_t i = offsetof(abi::Event, noteOff) + sizeof(abi::NoteOffEvent); i < sizeof off; ++i) {
    EXPECT_EQ(raw[i], 0) << i;
  }

  // Velocity 64 is compared against the same float division, 64/127 or about 0.504, so exact
  // equality holds.
  addOutputNote(face<abi::IEventList>(e), 0, 0, 1, 64, 1);
  EXPECT_EQ(e.events[2].noteOn.velocity, 64.0f / 127.0f);
}

}  // namespace
}  // namespace tovrak::bridge
