#include "tovrak/pkg/plugin/editor_bridge.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/format.h"
#include "tovrak/bridge/bridge.h"
#include "tovrak/bridge/view.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/handles.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

constexpr int64_t maxCoordinate = std::numeric_limits<int32_t>::max();
constexpr int64_t nanosecondsPerMillisecond = 1000000;

}  // namespace

abi::tresult editorViewBridge::attach(uintptr_t parent, const char* type) {
  if (parent == 0 || type == nullptr) return bridge::editor_invalid_argument();
  component->traceHostCall("IPlugView.attached");
  if (attachment != editorDetached || !view->SupportsPlatform(type)) return editorFalse;
  attachment = editorAttaching;
  base::Error err;
  try {
    err = view->Attach(type, parent);
  } catch (...) {
    stopTimers();
    attachment = editorDetached;
    throw;
  }
  if (err) {
    stopTimers();
    attachment = editorDetached;
    return editorFalse;
  }
  attachment = editorAttached;
  // The host released the view while the editor was attaching: the
  // destruction could not remove an editor that was not attached yet, so it
  // is removed now, lest its timers outlive the view.
  if (native == nullptr) {
    detach();
    return editorFalse;
  }
  return editorOK;
}

abi::tresult editorViewBridge::remove() {
  component->traceHostCall("IPlugView.removed");
  if (attachment != editorAttached) return editorFalse;
  detach();
  return editorOK;
}

void editorViewBridge::destroy() {
  native = nullptr;
  remove();
}

void editorViewBridge::detach() {
  attachment = editorRemoving;
  struct detached {
    editorViewBridge* b;
    ~detached() { b->attachment = editorDetached; }
  } done{this};
  stopTimers();
  view->Remove();
}

base::Error editorViewBridge::requestResize(EditorSize size) {
  if (native == nullptr) return vst3::ErrNotImplemented();
  if (size.Width <= 0 || size.Height <= 0 || int64_t(rect.left) + size.Width > maxCoordinate ||
      int64_t(rect.top) + size.Height > maxCoordinate) {
    return vst3::ErrInvalidArgument();
  }
  abi::ViewRect r{rect.left, rect.top, rect.left + size.Width, rect.top + size.Height};
  // The rectangle itself changes when the host answers with onSize.
  abi::tresult result = bridge::requestPlugViewResize(native, r);
  if (result != abi::kResultOk) return base::Errorf("host resizeView returned %d", result);
  return {};
}

std::pair<EditorTimerStop, base::Error> editorViewBridge::startTimer(std::chrono::nanoseconds interval,
                                                                     std::function<void()> tick) {
  if (!tick || interval.count() <= 0) return {nullptr, vst3::ErrInvalidArgument()};
  auto running = [this] {
    return native != nullptr && (attachment == editorAttaching || attachment == editorAttached);
  };
  if (!running()) return {nullptr, vst3::ErrNotImplemented()};
  const int64_t ns = interval.count();
  const uint64_t ms = uint64_t(ns / nanosecondsPerMillisecond) + (ns % nanosecondsPerMillisecond != 0 ? 1 : 0);

  // Everything that can fail for want of memory comes before the host holds
  // the timer.
  auto timer = std::make_shared<editorTimer>();
  timers.reserve(timers.size() + 1);
  uintptr_t handle = newHandle(std::make_shared<editorTick>(editorTick{weak_from_this(), std::move(tick)}));
  bridge::PlugViewTimer* nativeTimer = bridge::startPlugViewTimer(native, handle, ms);
  if (nativeTimer == nullptr) {
    // No other timer source on this platform.
    deleteHandle(handle);
    return {nullptr, vst3::ErrNotImplemented()};
  }
  timer->stop = [nativeTimer, handle] {
    bridge::stopPlugViewTimer(nativeTimer);
    deleteHandle(handle);
  };
  // A host that removed or released the view inside registerTimer has
  // already stopped the timers it knew of.
  if (!running()) {
    timer->stop();
    return {nullptr, vst3::ErrNotImplemented()};
  }
  timers.push_back(timer);
  // Weak references: the stop function may outlive the timer and the bridge,
  // and then does nothing.
  std::weak_ptr<editorViewBridge> owner = weak_from_this();
  std::weak_ptr<editorTimer> which = timer;
  return {[owner, which] {
            auto b = owner.lock();
            auto t = which.lock();
            if (b && t) b->stopTimer(t.get());
          },
          {}};
}

void editorViewBridge::stopTimer(const editorTimer* timer) {
  auto it = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.get() == timer; });
  if (it == timers.end()) return;
  std::shared_ptr<editorTimer> t = std::move(*it);
  timers.erase(it);
  t->stop();
}

void editorViewBridge::stopTimers() {
  // A stop calls the host, which may start or stop timers of this bridge.
  while (!timers.empty()) {
    std::shared_ptr<editorTimer> t = std::move(timers.back());
    timers.pop_back();
    t->stop();
  }
}

}  // namespace tovrak::plugin
