// The native objects a host holds for an editor: the plug view (IPlugView
// and, when the editor can scale, IPlugViewContentScaleSupport) and one timer
// handler per editor timer registered with the host's IRunLoop. They hold no
// editor state: the view carries the handle of its package-side bridge, a
// timer the handle of its tick function, and every host call is forwarded
// with that handle.
#pragma once

#include <atomic>
#include <cstdint>

#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/view.h"

namespace tovrak::bridge {

struct PlugView;

struct ViewScale {
  const abi::IPlugViewContentScaleSupportVtbl* iface;
  PlugView* view;
};

struct PlugView {
  const abi::IPlugViewVtbl* iface;  // the IPlugView face is the object's address
  ViewScale scale;
  std::atomic<uint32_t> references;  // shared by both faces
  uintptr_t goView;                  // the bridge's handle
  abi::IEditController* owner;       // referenced for the view's whole life
  abi::IPlugFrame* frame;            // referenced while set
  abi::TBool scalable;
};

struct PlugViewTimer {
  const abi::ITimerHandlerVtbl* iface;
  abi::IRunLoop* loop;  // referenced until the timer stops
  std::atomic<uint32_t> references;
  // The tick function's handle; 0 once stopped, so a late onTimer reaches
  // nothing. Written and read on the UI thread only.
  uintptr_t id;
};

// A view with count 1 for the host, or null when the instance has no editor
// or memory runs out. owner is the instance's edit-controller face.
abi::IPlugView* createPlugView(abi::IEditController* owner, uintptr_t componentNumber);

// [UI thread] The frame's resizeView answer; 1 without a frame. The view and
// the frame stay alive until resizeView returns, even when the host releases
// them inside it.
abi::tresult requestPlugViewResize(PlugView* view, abi::ViewRect rect);

// [UI thread] A timer registered with the run loop of the view's frame, or
// null (no frame, no run loop, refused or no memory) with every reference
// taken on the way given back.
PlugViewTimer* startPlugViewTimer(PlugView* view, uintptr_t tickHandle, uint64_t milliseconds);
// [UI thread] Unregisters the timer and drops the creator's reference. Safe
// inside the timer's own tick, and after the view or frame is gone.
void stopPlugViewTimer(PlugViewTimer* timer);

}  // namespace tovrak::bridge
