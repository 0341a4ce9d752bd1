// Callbacks of the native plug view and its timers. Each finds its bridge
// (or tick function) by handle and holds it for the call, so a host that
// releases the view inside a call frees nothing under it. A handle that is
// not live is a fault: logged, and answered 1 (0 for createView, nothing for
// destroy and tick).
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "tovrak/bridge/bridge.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/editor_bridge.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/handles.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

std::shared_ptr<editorViewBridge> bridgeOf(uintptr_t handle) { return lookupHandle<editorViewBridge>(handle); }

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The context's functions reach the bridge weakly: an editor may keep its
// context after the view is gone, and its calls then find no view.
EditorContext newEditorContext(componentWrapper* w, const std::shared_ptr<editorViewBridge>& b) {
  std::weak_ptr<editorViewBridge> weak = b;
  EditorContext ctx;
  ctx.Parameters.wrapper = w;
  ctx.resize = [weak](EditorSize size) -> base::Error {
    if (auto p = weak.lock()) return p->requestResize(size);
    return vst3::ErrNotImplemented();
  };
  ctx.startTimer = [weak](std::chrono::nanoseconds interval,
                          std::function<void()> tick) -> std::pair<EditorTimerStop, base::Error> {
    if (auto p = weak.lock()) return p->startTimer(interval, std::move(tick));
    if (!tick || interval.count() <= 0) return {nullptr, vst3::ErrInvalidArgument()};
    return {nullptr, vst3::ErrNotImplemented()};
  };
  ctx.markDirty = [w] { return w->markEditorDirty(); };
  return ctx;
}

// Input reaches only an attached editor that takes input.
EditorInput* inputOf(const editorViewBridge& b) {
  if (b.attachment != editorAttached) return nullptr;
  return dynamic_cast<EditorInput*>(b.view.get());
}

}  // namespace

// [UI thread]
uintptr_t GoEditControllerCreateView(uintptr_t number, bridge::PlugView* view, uint8_t* scalable) {
  return recoverPanic("GoEditControllerCreateView", uintptr_t(0), [&]() -> uintptr_t {
    componentWrapper* w = getWrapper(number);
    auto* impl = w != nullptr ? dynamic_cast<componentImpl*>(w->component.get()) : nullptr;
    if (impl == nullptr) return 0;
    impl->traceHostCall("IEditController.createView");
    auto* provider = dynamic_cast<EditorProvider*>(impl->processor.get());
    if (provider == nullptr) return 0;

    auto b = std::make_shared<editorViewBridge>();
    b->component = impl;
    std::shared_ptr<EditorView> editor = provider->CreateEditor(newEditorContext(w, b));
    if (!editor) return 0;
    b->view = std::move(editor);
    EditorSize size = b->view->InitialSize();
    if (size.Width < 1 || size.Height < 1) return 0;
    b->rect = {0, 0, size.Width, size.Height};
    faultIfNull(scalable);
    if (dynamic_cast<ScalableEditor*>(b->view.get()) != nullptr) *scalable = 1;
    b->native = view;
    return newHandle(std::move(b));
  });
}

// [thread of the view's last release]
void GoPlugViewDestroy(uintptr_t handle) {
  recoverPanic("GoPlugViewDestroy", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    // The handle goes however the removal ends; the bridge after it.
    struct forget {
      uintptr_t handle;
      ~forget() {
        try {
          deleteHandle(handle);
        } catch (...) {
        }
      }
    } deferred{handle};
    b->destroy();
  });
}

// [UI thread] Asked in any state.
abi::tresult GoPlugViewSupportsPlatform(uintptr_t handle, const char* type) {
  return recoverPanicResult("GoPlugViewSupportsPlatform", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    if (type == nullptr) return editorFalse;
    return b->view->SupportsPlatform(type) ? editorOK : editorFalse;
  });
}

// [UI thread]
abi::tresult GoPlugViewAttach(uintptr_t handle, uintptr_t parent, const char* type) {
  return recoverPanicResult("GoPlugViewAttach", [&] { return bridgeOf(handle)->attach(parent, type); });
}

// [UI thread]
abi::tresult GoPlugViewRemove(uintptr_t handle) {
  return recoverPanicResult("GoPlugViewRemove", [&] { return bridgeOf(handle)->remove(); });
}

// [UI thread] In any state.
abi::tresult GoPlugViewGetSize(uintptr_t handle, abi::ViewRect* rect) {
  return recoverPanicResult("GoPlugViewGetSize", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    if (rect == nullptr) return bridge::editor_invalid_argument();
    *rect = b->rect;
    return editorOK;
  });
}

// [UI thread] The host's new size (onSize), in any state.
abi::tresult GoPlugViewResize(uintptr_t handle, abi::ViewRect* rect) {
  return recoverPanicResult("GoPlugViewResize", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    if (rect == nullptr) return bridge::editor_invalid_argument();
    const abi::ViewRect r = *rect;
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    if (!fitsInt32(width) || !fitsInt32(height) || width <= 0 || height <= 0) {
      return bridge::editor_invalid_argument();
    }
    if (b->view->Resize({int32_t(width), int32_t(height)})) return editorFalse;
    b->rect = r;
    return editorOK;
  });
}

// [UI thread]
abi::tresult GoPlugViewCanResize(uintptr_t handle) {
  return recoverPanicResult("GoPlugViewCanResize", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    return dynamic_cast<ResizableEditor*>(b->view.get()) != nullptr ? editorOK : editorFalse;
  });
}

// [UI thread] Sizes of 0 or less go to the editor, which may answer with one
// it accepts.
abi::tresult GoPlugViewConstrainSize(uintptr_t handle, abi::ViewRect* rect) {
  return recoverPanicResult("GoPlugViewConstrainSize", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    if (rect == nullptr) return bridge::editor_invalid_argument();
    const int64_t width = int64_t(rect->right) - rect->left;
    const int64_t height = int64_t(rect->bottom) - rect->top;
    if (!fitsInt32(width) || !fitsInt32(height)) return bridge::editor_invalid_argument();
    auto* resizable = dynamic_cast<ResizableEditor*>(b->view.get());
    if (resizable == nullptr) return editorFalse;
    EditorSize c = resizable->ConstrainSize({int32_t(width), int32_t(height)});
    constexpr int64_t maxCoordinate = std::numeric_limits<int32_t>::max();
    if (c.Width < 1 || c.Height < 1 || int64_t(rect->left) + c.Width > maxCoordinate ||
        int64_t(rect->top) + c.Height > maxCoordinate) {
      return editorFalse;
    }
    rect->right = rect->left + c.Width;
    rect->bottom = rect->top + c.Height;
    return editorOK;
  });
}

// [UI thread] Ticks are not tied to the attachment state: a timer ticks
// until it is stopped.
void GoPlugViewTimerTick(uintptr_t tickHandle) {
  recoverPanic("GoPlugViewTimerTick", [&] {
    std::shared_ptr<editorTick> t = lookupHandle<editorTick>(tickHandle);
    std::shared_ptr<editorViewBridge> pinned = t->owner.lock();
    t->tick();
  });
}

// [UI thread]
abi::tresult GoPlugViewWheel(uintptr_t handle, float distance) {
  return recoverPanicResult("GoPlugViewWheel", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    EditorInput* in = inputOf(*b);
    return in != nullptr && in->OnWheel(distance) ? editorOK : editorFalse;
  });
}

// [UI thread]
abi::tresult GoPlugViewKey(uintptr_t handle, uint16_t character, int16_t keyCode, int16_t modifiers, uint8_t down) {
  return recoverPanicResult("GoPlugViewKey", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    EditorInput* in = inputOf(*b);
    return in != nullptr && in->OnKey(EditorKey{character, keyCode, modifiers}, down != 0) ? editorOK : editorFalse;
  });
}

// [UI thread]
abi::tresult GoPlugViewFocus(uintptr_t handle, uint8_t focused) {
  return recoverPanicResult("GoPlugViewFocus", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    EditorInput* in = inputOf(*b);
    if (in == nullptr) return editorFalse;
    in->OnFocus(focused != 0);
    return editorOK;
  });
}

// [UI thread] In any state.
abi::tresult GoPlugViewScale(uintptr_t handle, float factor) {
  return recoverPanicResult("GoPlugViewScale", [&] {
    std::shared_ptr<editorViewBridge> b = bridgeOf(handle);
    if (!std::isfinite(factor) || factor <= 0) return bridge::editor_invalid_argument();
    auto* scalable = dynamic_cast<ScalableEditor*>(b->view.get());
    if (scalable == nullptr) return editorFalse;
    return scalable->SetScaleFactor(factor) ? editorFalse : editorOK;
  });
}

}  // namespace tovrak::plugin
