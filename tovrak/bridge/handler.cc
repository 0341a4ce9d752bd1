/*
 * Passes calls through to the host's component handler. Each function looks up the handler's table
 * and checks that the object, the table and the needed slot exist. If so, it makes the call and
 * returns the host's result; if not, it returns a fixed fallback. setDirty reaches a second
 * interface through queryInterface and releases it after the call, so the handler's count ends
 * where it started. funknown_addRef and funknown_release apply the same null-tolerant pattern to
 * any FUnknown.
 */
#include "tovrak/bridge/handler.h"

namespace tovrak::bridge {

namespace {

// A null handler gives a null table, so each caller's one null check covers both a missing object
// and a missing table.
const abi::IComponentHandlerVtbl* table(abi::IComponentHandler* h) { return h != nullptr ? h->lpVtbl : nullptr; }

}  // namespace

// [UI thread]
abi::tresult componentHandler_beginEdit(abi::IComponentHandler* handler, uint32_t id) {
  const auto* t = table(handler);
  if (t == nullptr || t->beginEdit == nullptr) return abi::kResultFalse;
  return t->beginEdit(handler, id);
}

// [UI thread]
abi::tresult componentHandler_performEdit(abi::IComponentHandler* handler, uint32_t id, double valueNormalized) {
  const auto* t = table(handler);
  if (t == nullptr || t->performEdit == nullptr) return abi::kResultFalse;
  return t->performEdit(handler, id, valueNormalized);
}

// [UI thread]
abi::tresult componentHandler_endEdit(abi::IComponentHandler* handler, uint32_t id) {
  const auto* t = table(handler);
  if (t == nullptr || t->endEdit == nullptr) return abi::kResultFalse;
  return t->endEdit(handler, id);
}

// [UI thread]
void componentHandler_latencyChanged(abi::IComponentHandler* handler) {
  const auto* t = table(handler);
  if (t == nullptr || t->restartComponent == nullptr) return;
  // The result of restartComponent is not passed back, so the caller cannot tell whether the host
  // accepted the latency change.
  t->restartComponent(handler, abi::kLatencyChanged);
}

// [UI thread]
abi::tresult componentHandler_setDirty(abi::IComponentHandler* handler) {
  const auto* t = table(handler);
  // Without queryInterface there is no way to reach IComponentHandler2, so this answers as if the
  // interface were absent.
  if (t == nullptr || t->unknown.queryInterface == nullptr) return abi::kNotImplemented;
  void* obj = nullptr;
  // A successful query hands back a counted reference, which must be released whatever setDirty
  // answers.
  if (t->unknown.queryInterface(handler, reinterpret_cast<const char*>(abi::kIID_IComponentHandler2), &obj) !=
          abi::kResultOk ||
      obj == nullptr) {
    return abi::kNotImplemented;
  }
  auto* h2 = static_cast<abi::IComponentHandler2*>(obj);
  abi::tresult r = abi::kNotImplemented;
  // The 1 is TBool true. If the second interface has no table or no setDirty slot, r stays
  // kNotImplemented.
  if (h2->lpVtbl != nullptr && h2->lpVtbl->setDirty != nullptr) r = h2->lpVtbl->setDirty(h2, 1);
  // Every path past a successful query releases the reference that the query added.
  funknown_release(reinterpret_cast<abi::FUnknown*>(h2));
  return r;
}

// [any thread]
void funknown_addRef(abi::FUnknown* obj) {
  if (obj != nullptr && obj->lpVtbl != nullptr && obj->lpVtbl->addRef != nullptr) obj->lpVtbl->addRef(obj);
}

// [any thread]
void funknown_release(abi::FUnknown* obj) {
  if (obj != nullptr && obj->lpVtbl != nullptr && obj->lpVtbl->release != nullptr) obj->lpVtbl->release(obj);
}

}  // namespace tovrak::bridge
