/*
 * Builds the editor view object handed to the host and the timer objects it registers with the
 * host's run loop. A PlugView has two faces that share one atomic count: the view itself and an
 * optional content-scale face whose record points back to the view. The last release does four
 * things in order: it tells the package side to destroy its view, drops the frame, drops the
 * owning controller, and frees the record. Most view methods forward to a package callback keyed
 * by goView. A PlugViewTimer keeps its own count. startPlugViewTimer returns one reference to the
 * caller and keeps the run loop's reference from the frame's query; stopPlugViewTimer releases
 * both.
 */
#include "tovrak/bridge/view.h"

#include <new>

#include "tovrak/bridge/handler.h"
#include "tovrak/pkg/plugin/callbacks.h"

namespace tovrak::bridge {

namespace {

PlugView* asView(void* self) { return static_cast<PlugView*>(self); }
PlugView* scaleOwner(void* self) { return static_cast<ViewScale*>(self)->view; }
PlugViewTimer* asTimer(void* self) { return static_cast<PlugViewTimer*>(self); }
abi::FUnknown* unknown(void* face) { return static_cast<abi::FUnknown*>(face); }

// --- IPlugView face ---

// [any thread]
abi::tresult view_query_interface(void* self, const char* iid, void** obj) {
  // obj is cleared before iid is checked, so whenever obj itself is valid, every failure leaves it
  // null.
  if (obj == nullptr) return abi::kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return abi::kInvalidArgument;
  PlugView* v = asView(self);
  void* face = nullptr;
  // Requests for FUnknown or IPlugView both get the view's own address.
  if (abi::SameID(iid, abi::kIID_FUnknown) || abi::SameID(iid, abi::kIID_IPlugView)) {
    face = v;
  } else if (abi::SameID(iid, abi::kIID_IPlugViewContentScaleSupport) && v->scalable == 1) {
    face = &v->scale;
  }
  if (face == nullptr) return abi::kNoInterface;
  // Each face handed out carries a reference on the shared count, whichever face it is.
  v->references.fetch_add(1, std::memory_order_relaxed);
  *obj = face;
  return abi::kResultOk;
}

// [any thread]
uint32_t view_add_ref(void* self) { return asView(self)->references.fetch_add(1, std::memory_order_relaxed) + 1; }

// [any thread] The release that reaches 0, through either face, forgets the
// bridge (removing an attached editor first), then lets go of the host's
// objects.
uint32_t view_release(void* self) {
  PlugView* v = asView(self);
  // acq_rel makes the other holders' writes visible to the thread that ends up freeing the view.
  uint32_t n = v->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    plugin::GoPlugViewDestroy(v->goView);
    if (v->frame != nullptr) funknown_release(unknown(v->frame));
    // Releases the reference that createPlugView took on the controller.
    funknown_release(unknown(v->owner));
    delete v;
  }
  return n;
}

// [UI thread]
abi::tresult view_supports_platform(void* self, const char* type) {
  return plugin::GoPlugViewSupportsPlatform(asView(self)->goView, type);
}

// [UI thread] On Linux the parent is an X11 window ID.
abi::tresult view_attach(void* self, void* parent, const char* type) {
  // The parent handle reaches the package side as a plain integer.
  return plugin::GoPlugViewAttach(asView(self)->goView, reinterpret_cast<uintptr_t>(parent), type);
}

// [UI thread]
abi::tresult view_remove(void* self) { return plugin::GoPlugViewRemove(asView(self)->goView); }

// [UI thread]
abi::tresult view_wheel(void* self, float distance) { return plugin::GoPlugViewWheel(asView(self)->goView, distance); }

// [UI thread]
abi::tresult view_key_down(void* self, char16_t key, int16_t keyCode, int16_t modifiers) {
  // The trailing 1 marks key down (0 marks key up), and the character is passed as its 16-bit code
  // unit.
  return plugin::GoPlugViewKey(asView(self)->goView, uint16_t(key), keyCode, modifiers, 1);
}

// [UI thread]
abi::tresult view_key_up(void* self, char16_t key, int16_t keyCode, int16_t modifiers) {
  return plugin::GoPlugViewKey(asView(self)->goView, uint16_t(key), keyCode, modifiers, 0);
}

// [UI thread]
abi::tresult view_get_size(void* self, abi::ViewRect* size) {
  return plugin::GoPlugViewGetSize(asView(self)->goView, size);
}

// [UI thread]
abi::tresult view_resize(void* self, abi::ViewRect* newSize) {
  return plugin::GoPlugViewResize(asView(self)->goView, newSize);
}

// [UI thread]
abi::tresult view_focus(void* self, abi::TBool state) {
  // Only the low byte of the TBool is passed on.
  return plugin::GoPlugViewFocus(asView(self)->goView, uint8_t(state & 0xFF));
}

// [UI thread] Setting none drops the frame.
abi::tresult view_set_frame(void* self, abi::IPlugFrame* frame) {
  PlugView* v = asView(self);
  // Setting the same frame again changes nothing, so its count is not raised twice.
  if (frame == v->frame) return abi::kResultOk;
  // The new frame is retained before the old one is released, so the view never points at a frame
  // it does not hold.
  if (frame != nullptr) funknown_addRef(unknown(frame));
  abi::IPlugFrame* old = v->frame;
  v->frame = frame;
  if (old != nullptr) funknown_release(unknown(old));
  return abi::kResultOk;
}

// [UI thread]
abi::tresult view_can_resize(void* self) { return plugin::GoPlugViewCanResize(asView(self)->goView); }

// [UI thread]
abi::tresult view_constrain_size(void* self, abi::ViewRect* rect) {
  return plugin::GoPlugViewConstrainSize(asView(self)->goView, rect);
}

// --- IPlugViewContentScaleSupport face ---

// [any thread]
abi::tresult view_scale_query_interface(void* self, const char* iid, void** obj) {
  // Scale-face calls go to the view's own query, so identity and count stay shared between the
  // faces.
  return view_query_interface(scaleOwner(self), iid, obj);
}
uint32_t view_scale_add_ref(void* self) { return view_add_ref(scaleOwner(self)); }
uint32_t view_scale_release(void* self) { return view_release(scaleOwner(self)); }

// [UI thread]
abi::tresult view_scale_set(void* self, float factor) {
  return plugin::GoPlugViewScale(scaleOwner(self)->goView, factor);
}

// --- ITimerHandler ---

// [any thread]
abi::tresult timer_query(void* self, const char* iid, void** obj) {
  // A null obj cannot be cleared; a valid obj with a null iid is cleared before the call fails.
  if (obj == nullptr || iid == nullptr) {
    if (obj != nullptr) *obj = nullptr;
    return abi::kInvalidArgument;
  }
  *obj = nullptr;
  if (!abi::SameID(iid, abi::kIID_FUnknown) && !abi::SameID(iid, abi::kIID_ITimerHandler)) return abi::kNoInterface;
  // Only FUnknown and ITimerHandler are served, both by the timer's own address.
  asTimer(self)->references.fetch_add(1, std::memory_order_relaxed);
  *obj = self;
  return abi::kResultOk;
}

// [any thread]
uint32_t timer_add_ref(void* self) { return asTimer(self)->references.fetch_add(1, std::memory_order_relaxed) + 1; }

// [any thread]
uint32_t timer_release(void* self) {
  PlugViewTimer* t = asTimer(self);
  uint32_t n = t->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // The timer is freed only by the release that brings its count to 0.
  if (n == 0) delete t;
  return n;
}

// [UI thread] The reference held across the tick lets the tick stop its own
// timer.
void timer_tick(void* self) {
  PlugViewTimer* t = asTimer(self);
  // id 0 marks a stopped timer, so a tick after stopPlugViewTimer or after a failed start does
  // nothing.
  if (t->id == 0) return;
  timer_add_ref(t);
  plugin::GoPlugViewTimerTick(t->id);
  timer_release(t);
}

// Slot order must match IPlugViewVtbl, since the host calls each slot by its position.
constexpr abi::IPlugViewVtbl viewVtbl = {
    {view_query_interface, view_add_ref, view_release},
    view_supports_platform,
    view_attach,
    view_remove,
    view_wheel,
    view_key_down,
    view_key_up,
    view_get_size,
    view_resize,
    view_focus,
    view_set_frame,
    view_can_resize,
    view_constrain_size,
};

constexpr abi::IPlugViewContentScaleSupportVtbl viewScaleVtbl = {
    {view_scale_query_interface, view_scale_add_ref, view_scale_release},
    view_scale_set,
};

constexpr abi::ITimerHandlerVtbl timerVtbl = {
    {timer_query, timer_add_ref, timer_release},
    timer_tick,
};

}  // namespace

abi::IPlugView* createPlugView(abi::IEditController* owner, uintptr_t componentNumber) {
  // With nothrow allocation, a failure comes back as null rather than an exception.
  auto* v = new (std::nothrow) PlugView{};
  if (v == nullptr) return nullptr;
  // The package side may set scalable during this call. A 0 handle means it gave no view, so the
  // record is freed before any count or owner reference is taken.
  uintptr_t handle = plugin::GoEditControllerCreateView(componentNumber, v, &v->scalable);
  if (handle == 0) {
    delete v;
    return nullptr;
  }
  v->goView = handle;
  // This back pointer lets the scale face's slots find the view.
  v->scale.view = v;
  v->owner = owner;
  v->iface = &viewVtbl;
  v->scale.iface = &viewScaleVtbl;
  // The count of 1 belongs to the caller of createPlugView.
  v->references.store(1, std::memory_order_relaxed);
  // The view keeps the controller alive until its own last release.
  funknown_addRef(unknown(owner));
  return reinterpret_cast<abi::IPlugView*>(v);
}

abi::tresult requestPlugViewResize(PlugView* view, abi::ViewRect rect) {
  abi::IPlugFrame* frame = view->frame;
  if (frame == nullptr) return abi::kResultFalse;
  if (frame->lpVtbl == nullptr || frame->lpVtbl->resizeView == nullptr) return abi::kResultFalse;
  // Both frame and view are held across the host call, so a frame change or a final release during
  // resizeView cannot free either mid-call.
  funknown_addRef(unknown(frame));
  view_add_ref(view);
  abi::tresult r = frame->lpVtbl->resizeView(frame, reinterpret_cast<abi::IPlugView*>(view), &rect);
  funknown_release(unknown(frame));
  view_release(view);
  return r;
}

PlugViewTimer* startPlugViewTimer(PlugView* view, uintptr_t tickHandle, uint64_t milliseconds) {
  abi::IPlugFrame* frame = view->frame;
  if (frame == nullptr || frame->lpVtbl == nullptr || frame->lpVtbl->unknown.queryInterface == nullptr) {
    return nullptr;
  }
  void* obj = nullptr;
  // The run loop is reached through the frame; if the frame does not offer it, no timer can start.
  if (frame->lpVtbl->unknown.queryInterface(frame, reinterpret_cast<const char*>(abi::kIID_IRunLoop), &obj) !=
          abi::kResultOk ||
      obj == nullptr) {
    return nullptr;
  }
  auto* loop = static_cast<abi::IRunLoop*>(obj);
  auto* t = new (std::nothrow) PlugViewTimer{};
  if (t == nullptr) {
    funknown_release(unknown(loop));
    return nullptr;
  }
  t->iface = &timerVtbl;
  t->id = tickHandle;
  t->loop = loop;  // keeps the query's reference
  t->references.store(1, std::memory_order_relaxed);
  // A missing registerTimer slot counts as a failed registration.
  abi::tresult r = abi::kResultFalse;
  if (loop->lpVtbl != nullptr && loop->lpVtbl->registerTimer != nullptr) {
    r = loop->lpVtbl->registerTimer(loop, reinterpret_cast<abi::ITimerHandler*>(t), milliseconds);
  }
  if (r == abi::kResultOk) return t;
  // On failure, id is cleared so any stray tick is ignored. Then the caller's timer reference and
  // the query's loop reference are both dropped.
  t->id = 0;
  t->loop = nullptr;
  timer_release(t);
  funknown_release(unknown(loop));
  return nullptr;
}

void stopPlugViewTimer(PlugViewTimer* timer) {
  // Clearing id first makes any tick that arrives after this point do nothing.
  timer->id = 0;
  abi::IRunLoop* loop = timer->loop;
  timer->loop = nullptr;
  if (loop != nullptr) {
    if (loop->lpVtbl != nullptr && loop->lpVtbl->unregisterTimer != nullptr) {
      loop->lpVtbl->unregisterTimer(loop, reinterpret_cast<abi::ITimerHandler*>(timer));
    }
    // Releases the loop reference that startPlugViewTimer kept from the frame's query.
    funknown_release(unknown(loop));
  }
  // Drops the reference that startPlugViewTimer returned; the caller must not use the timer
  // afterward.
  timer_release(timer);
}

}  // namespace tovrak::bridge
