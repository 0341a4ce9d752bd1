// The fakes answer as a host's objects do and count their references.
#include "tests/host/fakes.h"

#include <gtest/gtest.h>

#include "tests/host/host.h"

namespace tests::host {
namespace {

// Reading 4 bytes from a 3-byte stream succeeds with n = 3. Seeking to 1 and writing {1, 2, 3}
// overwrites bytes 1 and 2 and appends one more, giving {1, 1, 2, 3} with the position at 4.
TEST(FakesTest, StreamReadsWritesSeeksAndCounts) {
  FakeStream s({1, 2, 3});
  auto* v = s.face()->lpVtbl;
  uint8_t buf[4] = {};
  int32_t n = -1;
  EXPECT_EQ(v->read(s.face(), buf, 4, &n), abi::kResultOk);
  EXPECT_EQ(n, 3);
  int64_t pos = -1;
  EXPECT_EQ(v->seek(s.face(), 1, abi::kIBSeekSet, &pos), abi::kResultOk);
  // A null count pointer is accepted on write.
  EXPECT_EQ(v->write(s.face(), buf, 3, nullptr), abi::kResultOk);
  EXPECT_EQ(s.data, (std::vector<uint8_t>{1, 1, 2, 3}));
  EXPECT_EQ(v->tell(s.face(), &pos), abi::kResultOk);
  EXPECT_EQ(pos, 4);
  void* obj = nullptr;
  EXPECT_EQ(Query(s.face(), abi::kIID_IBStream, &obj), abi::kResultOk);
  // A successful Query adds one reference to the stream's own count.
  EXPECT_EQ(s.refs, 2);
  Release(obj);
  // After the Release the count is back at 1. The failed query must not raise it.
  EXPECT_EQ(Query(s.face(), abi::kIID_IEventList, &obj), abi::kNoInterface);
  EXPECT_EQ(s.refs, 1);
}

TEST(FakesTest, ParameterChangesAndEvents) {
  FakeParameterChanges changes;
  changes.Add(7, {{0, 0.5}, {10, 1.0}});
  // A null queue still counts, so the changes report 2 and index 1 yields null.
  changes.queues.push_back(nullptr);
  auto* cv = changes.face()->lpVtbl;
  EXPECT_EQ(cv->getParameterCount(changes.face()), 2);
  EXPECT_EQ(cv->getParameterData(changes.face(), 1), nullptr);
  abi::IParamValueQueue* q = cv->getParameterData(changes.face(), 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->lpVtbl->getParameterId(q), 7u);
  int32_t offset = 0;
  double value = 0;
  EXPECT_EQ(q->lpVtbl->getPoint(q, 1, &offset, &value), abi::kResultOk);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(value, 1.0);
  // Index 2 is past the two points, so the answer is kResultFalse rather than an error code.
  EXPECT_EQ(q->lpVtbl->getPoint(q, 2, &offset, &value), abi::kResultFalse);

  FakeEventList list;
  abi::Event e{};
  e.type = abi::kNoteOnEvent;
  e.sampleOffset = 3;
  EXPECT_EQ(list.face()->lpVtbl->addEvent(list.face(), &e), abi::kResultOk);
  abi::Event got{};
  EXPECT_EQ(list.face()->lpVtbl->getEvent(list.face(), 0, &got), abi::kResultOk);
  EXPECT_EQ(got.sampleOffset, 3);
  EXPECT_EQ(list.face()->lpVtbl->getEventCount(list.face()), 1);
}

// A minimal timer handler whose first member is its vtable pointer, so it can be cast to
// abi::ITimerHandler. It starts with one reference held by the test.
struct Timer {
  const abi::ITimerHandlerVtbl* lpVtbl;
  int refs = 1;
  int ticks = 0;
};

TEST(FakesTest, FrameOffersItsRunLoopWhoseTimersTick) {
  // Query refuses everything, the next two lambdas count references, and the last one counts
  // ticks.
  static constexpr abi::ITimerHandlerVtbl timerVtbl = {
      {[](void*, const char*, void**) { return abi::kNoInterface; },
       [](void* p) { return uint32_t(++static_cast<Timer*>(p)->refs); },
       [](void* p) { return uint32_t(--static_cast<Timer*>(p)->refs); }},
      [](void* p) { static_cast<Timer*>(p)->ticks++; }};
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  void* obj = nullptr;
  // The frame hands out the loop object it was built over and adds a reference to it.
  ASSERT_EQ(Query(frame.face(), abi::kIID_IRunLoop, &obj), abi::kResultOk);
  EXPECT_EQ(obj, &loop);
  EXPECT_EQ(loop.refs, 2);
  Timer t{&timerVtbl};
  auto* h = reinterpret_cast<abi::ITimerHandler*>(&t);
  EXPECT_EQ(loop.face()->lpVtbl->registerTimer(loop.face(), h, 40), abi::kResultOk);
  // registerTimer keeps a reference to the handler until unregisterTimer, and each Tick calls
  // every registered handler once.
  EXPECT_EQ(t.refs, 2);
  loop.Tick();
  loop.Tick();
  EXPECT_EQ(t.ticks, 2);
  EXPECT_EQ(loop.face()->lpVtbl->unregisterTimer(loop.face(), h), abi::kResultOk);
  EXPECT_EQ(t.refs, 1);
  loop.Tick();
  EXPECT_EQ(t.ticks, 2);
  Release(obj);
  EXPECT_EQ(loop.refs, 1);

  // A frame built without a loop has no run loop to offer.
  FakePlugFrame bare;
  EXPECT_EQ(Query(bare.face(), abi::kIID_IRunLoop, &obj), abi::kNoInterface);
}

// IComponentHandler2 is refused until offersHandler2 is set. After that, setDirty is counted in
// dirties and the query adds a reference like any other.
TEST(FakesTest, HandlerOffersHandler2OnlyWhenAsked) {
  FakeComponentHandler h;
  void* obj = nullptr;
  EXPECT_EQ(Query(h.face(), abi::kIID_IComponentHandler2, &obj), abi::kNoInterface);
  h.offersHandler2 = true;
  ASSERT_EQ(Query(h.face(), abi::kIID_IComponentHandler2, &obj), abi::kResultOk);
  auto* h2 = static_cast<abi::IComponentHandler2*>(obj);
  EXPECT_EQ(h2->lpVtbl->setDirty(h2, 1), abi::kResultOk);
  EXPECT_EQ(h.dirties, 1);
  EXPECT_EQ(h.refs, 2);
  Release(obj);
  EXPECT_EQ(h.refs, 1);
}

}  // namespace
}  // namespace tests::host
