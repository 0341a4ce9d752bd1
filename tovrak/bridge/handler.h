// Calls into the host's IComponentHandler (and IComponentHandler2) and plain
// FUnknown reference counting. Each checks the host object, its table and the
// slot it calls.
#pragma once

#include <cstdint>

#include "tovrak/bridge/abi/controller.h"

namespace tovrak::bridge {

// The host's result, or 1 when something is missing.
abi::tresult componentHandler_beginEdit(abi::IComponentHandler* handler, uint32_t id);
abi::tresult componentHandler_performEdit(abi::IComponentHandler* handler, uint32_t id, double valueNormalized);
abi::tresult componentHandler_endEdit(abi::IComponentHandler* handler, uint32_t id);
// restartComponent with kLatencyChanged; the answer is dropped.
void componentHandler_latencyChanged(abi::IComponentHandler* handler);
// setDirty(true) through IComponentHandler2: the host's result, or 3 when the
// handler does not offer that interface.
abi::tresult componentHandler_setDirty(abi::IComponentHandler* handler);

void funknown_addRef(abi::FUnknown* obj);
void funknown_release(abi::FUnknown* obj);

}  // namespace tovrak::bridge
