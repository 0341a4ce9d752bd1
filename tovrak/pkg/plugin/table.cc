/*
 * Maps component numbers to wrappers in a two-level table so that lookups take no lock, while
 * filing and removal are serialised by componentsMu. A number's high bits pick a segment and its
 * low componentSegmentBits bits pick a slot in it. Segments are made on first use and published
 * with a release store. tableLength is raised only after the slot is written, so a reader that
 * passes the length check also sees the segment and slot behind it. Each wrapper also holds the
 * host's component handler under its own shared mutex, and each notification retains the handler
 * for the length of the host call.
 */
#include "tovrak/pkg/plugin/table.h"

#include <atomic>
#include <mutex>
#include <new>

#include "tovrak/bridge/handler.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

// Value-initialised on creation, so every slot starts null and an unfiled number in a live segment
// reads as nothing.
struct componentSegment {
  std::atomic<componentWrapper*> slots[componentSegmentSize];
};

std::mutex componentsMu;
uintptr_t nextID = 1;  // guarded by componentsMu
// One past the highest number filed; lookups at or beyond it find nothing.
std::atomic<uintptr_t> tableLength{0};
// Each entry is set once, under componentsMu, and never replaced or freed, so a pointer a reader
// loads stays valid.
std::atomic<componentSegment*> segments[maxComponentSegments];

abi::FUnknown* unknown(abi::IComponentHandler* h) { return reinterpret_cast<abi::FUnknown*>(h); }

// Called under componentsMu only.
bool storeComponent(uintptr_t number, componentWrapper* wrapper) {
  // Example: number 2050 gives segment 2050 >> 10 = 2 and slot 2050 & 1023 = 2.
  uintptr_t seg = number >> componentSegmentBits;
  if (seg >= maxComponentSegments) return false;
  componentSegment* s = segments[seg].load(std::memory_order_relaxed);
  if (s == nullptr) {
    s = new (std::nothrow) componentSegment{};
    if (s == nullptr) return false;
    // The release store pairs with the acquire load in slot(), so a reader that sees the pointer
    // also sees the zeroed slots.
    segments[seg].store(s, std::memory_order_release);
  }
  s->slots[number & (componentSegmentSize - 1)].store(wrapper, std::memory_order_release);
  // Raised only after the slot store, so a reader that passes the length check cannot see a
  // segment that is still null.
  if (number >= tableLength.load(std::memory_order_relaxed)) {
    tableLength.store(number + 1, std::memory_order_release);
  }
  return true;
}

std::atomic<componentWrapper*>* slot(uintptr_t number) {
  // The signed check rejects the upper half of the range, which the host may pass as a negative
  // value. The length check rejects numbers never issued before any segment is read.
  if (number == 0 || intptr_t(number) < 0 || number >= tableLength.load(std::memory_order_acquire)) return nullptr;
  uintptr_t seg = number >> componentSegmentBits;
  if (seg >= maxComponentSegments) return nullptr;
  componentSegment* s = segments[seg].load(std::memory_order_acquire);
  if (s == nullptr) return nullptr;
  return &s->slots[number & (componentSegmentSize - 1)];
}

}  // namespace

uintptr_t registerComponent(std::unique_ptr<componentWrapper> wrapper) {
  std::lock_guard lock(componentsMu);
  uintptr_t number = nextID;
  // Checked before nextID advances, so once the numbers run out every later call also returns 0.
  if ((number >> componentSegmentBits) >= maxComponentSegments) return 0;
  // Advanced before storing: if the segment cannot be allocated, this number is used up and never
  // issued again.
  ++nextID;
  wrapper->id = number;
  // On this path the unique_ptr still owns the wrapper and deletes it on return.
  if (!storeComponent(number, wrapper.get())) return 0;
  // Ownership passes to the table until unregisterComponent hands it back.
  wrapper.release();
  return number;
}

std::unique_ptr<componentWrapper> unregisterComponent(uintptr_t number) {
  std::lock_guard lock(componentsMu);
  std::atomic<componentWrapper*>* s = slot(number);
  if (s == nullptr) return nullptr;
  // exchange empties the slot in one step, so only one of two removals of the same number receives
  // the wrapper.
  return std::unique_ptr<componentWrapper>(s->exchange(nullptr, std::memory_order_acq_rel));
}

// Takes no lock and relies only on the acquire loads in slot() and here.
componentWrapper* getWrapper(uintptr_t number) {
  std::atomic<componentWrapper*>* s = slot(number);
  return s != nullptr ? s->load(std::memory_order_acquire) : nullptr;
}

Component* getComponent(uintptr_t number) {
  componentWrapper* w = getWrapper(number);
  return w != nullptr ? w->component.get() : nullptr;
}

componentWrapper::~componentWrapper() = default;

void componentWrapper::setComponentHandler(abi::IComponentHandler* handler) {
  // The new reference is taken before the old one is dropped, so setting the same handler again
  // never takes its count to zero in between.
  if (handler != nullptr) bridge::funknown_addRef(unknown(handler));
  abi::IComponentHandler* previous;
  {
    std::unique_lock lock(handlerMu);
    previous = componentHandler;
    componentHandler = handler;
  }
  // Released outside the lock, so the host's release never runs while handlerMu is held.
  if (previous != nullptr) bridge::funknown_release(unknown(previous));
}

void componentWrapper::releaseComponentHandler() {
  abi::IComponentHandler* previous;
  {
    std::unique_lock lock(handlerMu);
    previous = componentHandler;
    componentHandler = nullptr;
  }
  if (previous != nullptr) bridge::funknown_release(unknown(previous));
}

abi::IComponentHandler* componentWrapper::retainComponentHandler() const {
  std::shared_lock lock(handlerMu);
  // The reference is added while the shared lock is held, so a concurrent set cannot release the
  // handler between the read and the addRef.
  if (componentHandler != nullptr) bridge::funknown_addRef(unknown(componentHandler));
  return componentHandler;
}

namespace {

// Runs fn with a retained handler and releases it afterwards, also on a fault.
template <class F>
void withHandler(const componentWrapper& w, F&& fn) {
  abi::IComponentHandler* h = w.retainComponentHandler();
  if (h == nullptr) return;
  // Local guard whose destructor drops the reference when fn returns or throws.
  struct release {
    abi::IComponentHandler* h;
    ~release() { bridge::funknown_release(unknown(h)); }
  } deferred{h};
  fn(h);
}

}  // namespace

void componentWrapper::notifyParamBeginEdit(uint32_t paramID) const {
  withHandler(*this, [&](abi::IComponentHandler* h) { bridge::componentHandler_beginEdit(h, paramID); });
}

void componentWrapper::notifyParamPerformEdit(uint32_t paramID, double valueNormalized) const {
  withHandler(*this,
              [&](abi::IComponentHandler* h) { bridge::componentHandler_performEdit(h, paramID, valueNormalized); });
}

void componentWrapper::notifyParamEndEdit(uint32_t paramID) const {
  withHandler(*this, [&](abi::IComponentHandler* h) { bridge::componentHandler_endEdit(h, paramID); });
}

void componentWrapper::notifyLatencyChanged() const {
  withHandler(*this, [](abi::IComponentHandler* h) { bridge::componentHandler_latencyChanged(h); });
}

base::Error componentWrapper::markEditorDirty() const {
  // Stays kNotImplemented when no handler is set, because fn then never runs.
  abi::tresult r = abi::kNotImplemented;
  withHandler(*this, [&](abi::IComponentHandler* h) { r = bridge::componentHandler_setDirty(h); });
  if (r != abi::kResultOk) return vst3::ErrNotImplemented();
  return {};
}

void componentWrapper::traceHostCall(std::string_view method, int64_t value) const {
  // Only componentImpl keeps this trace; for any other Component type the call does nothing.
  if (auto* impl = dynamic_cast<const componentImpl*>(component.get())) impl->traceHostCall(method, value);
}

}  // namespace tovrak::plugin
