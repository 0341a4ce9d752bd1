/*
 * Implements FakeHandler's two C vtables. The first serves IComponentHandler and counts
 * references, edit calls and restart calls on the FakeHandler itself. The second is reached
 * through the embedded Second record and forwards everything to its owner, so both faces share a
 * single reference count.
 */
#include "testutil.h"

namespace tovrak::plugin::testing {

namespace {

// The face pointer is the FakeHandler itself, because lpVtbl is its first member.
FakeHandler* self(void* p) { return static_cast<FakeHandler*>(p); }
FakeHandler* owner2(void* p) { return static_cast<FakeHandler::Second*>(p)->owner; }

// Only a successful query adds a reference; IComponentHandler2 is offered only when offersHandler2
// is set, and otherwise *obj is null with kNoInterface.
abi::tresult query(void* p, const char* iid, void** obj) {
  FakeHandler* h = self(p);
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IComponentHandler)) {
    h->refs++;
    *obj = h;
    return abi::kResultOk;
  }
  if (h->offersHandler2 && abi::SameID(iid, abi::kIID_IComponentHandler2)) {
    h->refs++;
    *obj = &h->second;
    return abi::kResultOk;
  }
  *obj = nullptr;
  return abi::kNoInterface;
}
uint32_t addRef(void* p) { return uint32_t(++self(p)->refs); }
uint32_t release(void* p) { return uint32_t(--self(p)->refs); }
// The comma operator counts the call and then returns kResultOk.
abi::tresult beginEdit(void* p, uint32_t) { return ++self(p)->beginEdits, abi::kResultOk; }
abi::tresult performEdit(void* p, uint32_t, double v) {
  self(p)->lastValue = v;
  return ++self(p)->performEdits, abi::kResultOk;
}
abi::tresult endEdit(void* p, uint32_t) { return ++self(p)->endEdits, abi::kResultOk; }
abi::tresult restart(void* p, int32_t flags) {
  self(p)->lastRestartFlags = flags;
  return ++self(p)->restarts, abi::kResultOk;
}

abi::tresult query2(void* p, const char* iid, void** obj) { return query(owner2(p), iid, obj); }
uint32_t addRef2(void* p) { return addRef(owner2(p)); }
uint32_t release2(void* p) { return release(owner2(p)); }
// Counts each call and answers with dirtyAnswer, so tests can force a failure.
abi::tresult setDirty(void* p, abi::TBool) {
  owner2(p)->dirties++;
  return owner2(p)->dirtyAnswer;
}
// Fills the last two slots of the second vtable.
abi::tresult unused2(void*) { return abi::kNotImplemented; }
abi::tresult openEditor(void*, const char*) { return abi::kNotImplemented; }

constexpr abi::IComponentHandlerVtbl handlerVtbl = {{query, addRef, release}, beginEdit, performEdit, endEdit,
                                                    restart};
constexpr abi::IComponentHandler2Vtbl handler2Vtbl = {{query2, addRef2, release2}, setDirty, openEditor, unused2,
                                                      unused2};

}  // namespace

// Points each face at its vtable and links Second back to this handler.
FakeHandler::FakeHandler() : lpVtbl(&handlerVtbl), second{&handler2Vtbl, this} {}

}  // namespace tovrak::plugin::testing
