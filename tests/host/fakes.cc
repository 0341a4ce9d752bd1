/*
 * Function tables behind the host fakes. Each fake keeps its table pointer as its first member, so
 * the face pointer the module receives is the fake itself, and every slot casts it back. Reference
 * counts only move up and down and free nothing. A query hands out the same object, or the
 * handler's embedded second face, with one more reference. Streams read and write at one shared
 * position and grow the vector on write, while queues and changes give out points and queues in
 * insertion order. The run loop and plug frame record what they are asked, and fields the test
 * sets decide what several calls answer.
 */
#include "tests/host/fakes.h"

#include <algorithm>
#include <cstring>

namespace tests::host {

namespace {

// Turns a face pointer back into its fake; this relies on the table pointer being the first
// member, so the face and the record share one address.
template <class T>
T* self(void* p) {
  return static_cast<T*>(p);
}

// FUnknown slots shared by the single-face fakes: answer FUnknown and the
// fake's own interface.
template <class T, const uint8_t* IID>
struct unknownOf {
  // A null IID or out pointer is refused before any lookup. A match on FUnknown or the fake's own
  // IID adds a reference and returns the same object, and any other IID clears *obj and answers no
  // interface.
  static abi::tresult query(void* p, const char* iid, void** obj) {
    if (iid == nullptr || obj == nullptr) return abi::kInvalidArgument;
    if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, IID)) {
      self<T>(p)->refs++;
      *obj = p;
      return abi::kResultOk;
    }
    *obj = nullptr;
    return abi::kNoInterface;
  }
  // Counts are only moved: reaching zero frees nothing, and a count below zero stays visible to
  // the test.
  static uint32_t addRef(void* p) { return uint32_t(++self<T>(p)->refs); }
  static uint32_t release(void* p) { return uint32_t(--self<T>(p)->refs); }
  // One FUnknown block per fake type, used as the first part of that type's full table below.
  static constexpr abi::FUnknownVtbl table = {query, addRef, release};
};

// --- IBStream ---

abi::tresult streamRead(void* p, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  auto* s = self<FakeStream>(p);
  if (s->failReads || numBytes < 0) return abi::kResultFalse;
  // These are the bytes left past pos, clamped at 0 when pos was sought beyond the end and then
  // capped at the request. With 10 bytes, pos 8 and a request of 4, n is 2; with pos 12, n is 0
  // and the read still answers ok.
  int64_t n = std::min<int64_t>(numBytes, std::max<int64_t>(0, int64_t(s->data.size()) - s->pos));
  if (n > 0) std::memcpy(buffer, s->data.data() + s->pos, size_t(n));
  // pos moves by what was actually copied, so a short read leaves it at the end.
  s->pos += n;
  if (numBytesRead != nullptr) *numBytesRead = int32_t(n);
  return abi::kResultOk;
}

abi::tresult streamWrite(void* p, void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  auto* s = self<FakeStream>(p);
  if (s->failWrites || numBytes < 0) return abi::kResultFalse;
  // Writing past the end grows the vector to pos+numBytes; when pos was sought beyond the end, the
  // bytes in between come out as zeros.
  if (size_t(s->pos) + size_t(numBytes) > s->data.size()) s->data.resize(size_t(s->pos) + size_t(numBytes));
  if (numBytes > 0) std::memcpy(s->data.data() + s->pos, buffer, size_t(numBytes));
  s->pos += numBytes;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return abi::kResultOk;
}

abi::tresult streamSeek(void* p, int64_t pos, int32_t mode, int64_t* result) {
  auto* s = self<FakeStream>(p);
  // Any mode other than set or current counts from the end.
  int64_t base = mode == abi::kIBSeekSet ? 0 : mode == abi::kIBSeekCur ? s->pos : int64_t(s->data.size());
  // Only a position before the start is refused; a position past the end is kept, and reads there
  // return zero bytes.
  if (base + pos < 0) return abi::kResultFalse;
  s->pos = base + pos;
  if (result != nullptr) *result = s->pos;
  return abi::kResultOk;
}

abi::tresult streamTell(void* p, int64_t* pos) {
  if (pos == nullptr) return abi::kInvalidArgument;
  *pos = self<FakeStream>(p)->pos;
  return abi::kResultOk;
}

using streamUnknown = unknownOf<FakeStream, abi::kIID_IBStream>;
constexpr abi::IBStreamVtbl streamVtbl = {streamUnknown::table, streamRead, streamWrite, streamSeek, streamTell};

// --- IParamValueQueue / IParameterChanges ---

uint32_t queueID(void* p) { return self<FakeParamValueQueue>(p)->id; }
int32_t queuePointCount(void* p) { return int32_t(self<FakeParamValueQueue>(p)->points.size()); }
abi::tresult queueGetPoint(void* p, int32_t index, int32_t* sampleOffset, double* value) {
  auto* q = self<FakeParamValueQueue>(p);
  // A forced failure or an out-of-range index answers false before the out pointers are checked,
  // so a bad index with null pointers still gives false.
  if (q->failGetPoint || index < 0 || size_t(index) >= q->points.size()) return abi::kResultFalse;
  if (sampleOffset == nullptr || value == nullptr) return abi::kInvalidArgument;
  *sampleOffset = q->points[size_t(index)].first;
  *value = q->points[size_t(index)].second;
  return abi::kResultOk;
}
abi::tresult queueAddPoint(void* p, int32_t sampleOffset, double value, int32_t* index) {
  auto* q = self<FakeParamValueQueue>(p);
  // Points are appended without sorting or checks, so the list keeps insertion order even for
  // unordered or repeated offsets.
  q->points.emplace_back(sampleOffset, value);
  if (index != nullptr) *index = int32_t(q->points.size()) - 1;
  return abi::kResultOk;
}

using queueUnknown = unknownOf<FakeParamValueQueue, abi::kIID_IParamValueQueue>;
constexpr abi::IParamValueQueueVtbl queueVtbl = {queueUnknown::table, queueID, queuePointCount, queueGetPoint,
                                                 queueAddPoint};

int32_t changesCount(void* p) { return int32_t(self<FakeParameterChanges>(p)->queues.size()); }
abi::IParamValueQueue* changesData(void* p, int32_t index) {
  auto* c = self<FakeParameterChanges>(p);
  // A null entry yields null. The list keeps ownership of the queue, and no reference is added for
  // the caller.
  if (index < 0 || size_t(index) >= c->queues.size() || !c->queues[size_t(index)]) return nullptr;
  return c->queues[size_t(index)]->face();
}
abi::IParamValueQueue* changesAdd(void* p, const uint32_t* id, int32_t* index) {
  auto* c = self<FakeParameterChanges>(p);
  if (id == nullptr) return nullptr;
  // Each call makes a new queue, even for an id already present, and reports the last index.
  FakeParamValueQueue* q = c->Add(*id, {});
  if (index != nullptr) *index = int32_t(c->queues.size()) - 1;
  return q->face();
}

using changesUnknown = unknownOf<FakeParameterChanges, abi::kIID_IParameterChanges>;
constexpr abi::IParameterChangesVtbl changesVtbl = {changesUnknown::table, changesCount, changesData, changesAdd};

// --- IEventList ---

int32_t eventCount(void* p) { return int32_t(self<FakeEventList>(p)->events.size()); }
abi::tresult eventGet(void* p, int32_t index, abi::Event* e) {
  auto* l = self<FakeEventList>(p);
  // The event is copied out by value. A forced failure, a null target and an out-of-range index
  // all answer false.
  if (l->failGetEvent || e == nullptr || index < 0 || size_t(index) >= l->events.size()) return abi::kResultFalse;
  *e = l->events[size_t(index)];
  return abi::kResultOk;
}
abi::tresult eventAdd(void* p, abi::Event* e) {
  if (e == nullptr) return abi::kInvalidArgument;
  self<FakeEventList>(p)->events.push_back(*e);
  return abi::kResultOk;
}

using eventsUnknown = unknownOf<FakeEventList, abi::kIID_IEventList>;
constexpr abi::IEventListVtbl eventsVtbl = {eventsUnknown::table, eventCount, eventGet, eventAdd};

// --- IComponentHandler (+2) ---

FakeComponentHandler* handler(void* p) { return self<FakeComponentHandler>(p); }
// The second face is an embedded record whose owner leads back to the handler, so its slots
// forward to the handler's own functions and share one reference count.
FakeComponentHandler* handlerOf2(void* p) { return self<FakeComponentHandler::Second>(p)->owner; }

abi::tresult handlerQuery(void* p, const char* iid, void** obj) {
  if (iid == nullptr || obj == nullptr) return abi::kInvalidArgument;
  FakeComponentHandler* h = handler(p);
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IComponentHandler)) {
    h->refs++;
    *obj = h;
    return abi::kResultOk;
  }
  // IComponentHandler2 is offered only when the test sets offersHandler2. The answer is the
  // address of the embedded second face, not the object, and the reference goes on the shared
  // count.
  if (h->offersHandler2 && abi::SameID(iid, abi::kIID_IComponentHandler2)) {
    h->refs++;
    *obj = &h->second;
    return abi::kResultOk;
  }
  *obj = nullptr;
  return abi::kNoInterface;
}
uint32_t handlerAddRef(void* p) { return uint32_t(++handler(p)->refs); }
uint32_t handlerRelease(void* p) { return uint32_t(--handler(p)->refs); }
abi::tresult handlerBegin(void* p, uint32_t id) {
  // Begin, perform and end are logged in call order under a kind letter, so tests can check that
  // each edit is bracketed; begin and end carry value 0.
  handler(p)->edits.push_back({'b', id, 0});
  return abi::kResultOk;
}
abi::tresult handlerPerform(void* p, uint32_t id, double v) {
  handler(p)->edits.push_back({'p', id, v});
  return abi::kResultOk;
}
abi::tresult handlerEnd(void* p, uint32_t id) {
  handler(p)->edits.push_back({'e', id, 0});
  return abi::kResultOk;
}
abi::tresult handlerRestart(void* p, int32_t flags) {
  handler(p)->restarts.push_back(flags);
  return abi::kResultOk;
}

// Queries on the second face go through the handler's query, so asking it for FUnknown returns the
// first face.
abi::tresult handler2Query(void* p, const char* iid, void** obj) { return handlerQuery(handlerOf2(p), iid, obj); }
uint32_t handler2AddRef(void* p) { return handlerAddRef(handlerOf2(p)); }
uint32_t handler2Release(void* p) { return handlerRelease(handlerOf2(p)); }
abi::tresult handler2SetDirty(void* p, abi::TBool) {
  // Every setDirty is counted whatever its flag, and the answer is the one the test chose.
  handlerOf2(p)->dirties++;
  return handlerOf2(p)->dirtyAnswer;
}
abi::tresult handler2OpenEditor(void*, const char*) { return abi::kNotImplemented; }
// Serves both group slots of the table below.
abi::tresult handler2Group(void*) { return abi::kNotImplemented; }

constexpr abi::IComponentHandlerVtbl handlerVtbl = {
    {handlerQuery, handlerAddRef, handlerRelease}, handlerBegin, handlerPerform, handlerEnd, handlerRestart};
constexpr abi::IComponentHandler2Vtbl handler2Vtbl = {
    {handler2Query, handler2AddRef, handler2Release}, handler2SetDirty, handler2OpenEditor, handler2Group,
    handler2Group};

// --- IRunLoop / IPlugFrame ---

abi::tresult loopRegisterHandler(void*, abi::IEventHandler*, int) { return abi::kNotImplemented; }
abi::tresult loopUnregisterHandler(void*, abi::IEventHandler*) { return abi::kNotImplemented; }
abi::tresult loopRegisterTimer(void* p, abi::ITimerHandler* h, uint64_t ms) {
  auto* l = self<FakeRunLoop>(p);
  if (h == nullptr) return abi::kInvalidArgument;
  // An answer the test set to anything but ok refuses the timer before any reference is taken, so
  // nothing is stored.
  if (l->registerAnswer != abi::kResultOk) return l->registerAnswer;
  // The loop holds its own reference to each registered handler until it is unregistered; a
  // handler registered twice gets two entries and two references.
  h->lpVtbl->unknown.addRef(h);
  l->timers.emplace_back(h, ms);
  return abi::kResultOk;
}
abi::tresult loopUnregisterTimer(void* p, abi::ITimerHandler* h) {
  auto* l = self<FakeRunLoop>(p);
  auto it = std::find_if(l->timers.begin(), l->timers.end(), [&](const auto& t) { return t.first == h; });
  // Only the first matching entry is removed; an unknown handler answers false and releases
  // nothing.
  if (it == l->timers.end()) return abi::kResultFalse;
  l->timers.erase(it);
  h->lpVtbl->unknown.release(h);
  return abi::kResultOk;
}

using loopUnknown = unknownOf<FakeRunLoop, abi::kIID_IRunLoop>;
constexpr abi::IRunLoopVtbl loopVtbl = {loopUnknown::table, loopRegisterHandler, loopUnregisterHandler,
                                        loopRegisterTimer, loopUnregisterTimer};

abi::tresult frameQuery(void* p, const char* iid, void** obj) {
  if (iid == nullptr || obj == nullptr) return abi::kInvalidArgument;
  auto* f = self<FakePlugFrame>(p);
  // The run loop is offered only when the frame has one, with the reference added to the loop's
  // count; every other IID goes to the plain query.
  if (f->loop != nullptr && abi::SameID(iid, abi::kIID_IRunLoop)) {
    f->loop->refs++;
    *obj = f->loop;
    return abi::kResultOk;
  }
  return unknownOf<FakePlugFrame, abi::kIID_IPlugFrame>::query(p, iid, obj);
}
abi::tresult frameResize(void* p, abi::IPlugView* view, abi::ViewRect* r) {
  auto* f = self<FakePlugFrame>(p);
  if (r == nullptr) return abi::kInvalidArgument;
  f->resizes.push_back(*r);
  // The rect is recorded before onResize runs, so the callback already finds it in resizes. The
  // answer is read first, so a callback that changes resizeAnswer affects only later requests.
  abi::tresult answer = f->resizeAnswer;
  if (f->onResize) f->onResize(view, *r);
  return answer;
}

using frameUnknown = unknownOf<FakePlugFrame, abi::kIID_IPlugFrame>;
// The frame's own query fills the first slot; addRef and release are the shared ones.
constexpr abi::IPlugFrameVtbl frameVtbl = {{frameQuery, frameUnknown::addRef, frameUnknown::release}, frameResize};

}  // namespace

FakeStream::FakeStream() : lpVtbl(&streamVtbl) {}
FakeStream::FakeStream(std::vector<uint8_t> bytes) : lpVtbl(&streamVtbl), data(std::move(bytes)) {}

FakeParamValueQueue::FakeParamValueQueue(uint32_t paramID) : lpVtbl(&queueVtbl), id(paramID) {}

FakeParameterChanges::FakeParameterChanges() : lpVtbl(&changesVtbl) {}

FakeParamValueQueue* FakeParameterChanges::Add(uint32_t id, std::vector<std::pair<int32_t, double>> points) {
  queues.push_back(std::make_unique<FakeParamValueQueue>(id));
  // The raw pointer stays valid while the list lives, because the unique_ptr keeps each queue at
  // its address when the vector grows.
  queues.back()->points = std::move(points);
  return queues.back().get();
}

FakeEventList::FakeEventList() : lpVtbl(&eventsVtbl) {}

// second is tied to this object here: its table is IComponentHandler2's and its owner points back
// at this handler.
FakeComponentHandler::FakeComponentHandler() : lpVtbl(&handlerVtbl), second{&handler2Vtbl, this} {}

FakeRunLoop::FakeRunLoop() : lpVtbl(&loopVtbl) {}

void FakeRunLoop::Tick() {
  // A handler may unregister itself (or another) while it runs: fire a copy.
  auto fired = timers;
  for (auto& [h, ms] : fired) {
    // A handler removed from timers by an earlier call in this tick is skipped; one registered
    // during the tick waits for the next Tick.
    bool still = std::any_of(timers.begin(), timers.end(), [&](const auto& t) { return t.first == h; });
    if (still) h->lpVtbl->onTimer(h);
  }
}

FakePlugFrame::FakePlugFrame(FakeRunLoop* l) : lpVtbl(&frameVtbl), loop(l) {}

}  // namespace tests::host
