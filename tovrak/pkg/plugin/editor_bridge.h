// The editor view bridge: joins one plug-in editor to one native plug view.
// Made at createView and filed under a handle that the native view carries;
// it answers the view's calls, keeps the view rectangle and the attachment
// state, and owns the editor's run-loop timers. The native view owns the
// bridge (its last release deletes the handle); the bridge takes no
// reference on the native view. UI thread only, no lock: a host call that
// re-enters during an editor operation is answered from the attachment state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"
#include "tovrak/bridge/abi/view.h"
#include "tovrak/pkg/plugin/editor.h"

namespace tovrak::bridge {
struct PlugView;
}

namespace tovrak::plugin {

class componentImpl;

enum editorAttachment : uint8_t {
  editorDetached = 0,
  editorAttaching = 1,
  editorAttached = 2,
  editorRemoving = 3,
};

// Results of the view callbacks; 2 (invalid argument) comes from the native
// layer.
inline constexpr abi::tresult editorOK = 0;
inline constexpr abi::tresult editorFalse = 1;

struct editorTimer {
  std::function<void()> stop;  // ends the host timer and forgets the tick function
};

struct editorViewBridge;

// What a tick handle holds: the editor's tick function, and its bridge, which
// a tick keeps alive while it runs (the host may release the view inside it).
struct editorTick {
  std::weak_ptr<editorViewBridge> owner;
  std::function<void()> tick;
};

struct editorViewBridge : std::enable_shared_from_this<editorViewBridge> {
  std::shared_ptr<EditorView> view;
  componentImpl* component = nullptr;
  bridge::PlugView* native = nullptr;  // none once the view is being destroyed
  abi::ViewRect rect{};
  editorAttachment attachment = editorDetached;
  std::vector<std::shared_ptr<editorTimer>> timers;

  abi::tresult attach(uintptr_t parent, const char* type);
  abi::tresult remove();
  // At the native view's last release: removes an attached editor.
  void destroy();

  // The context's resize and startTimer.
  base::Error requestResize(EditorSize size);
  std::pair<EditorTimerStop, base::Error> startTimer(std::chrono::nanoseconds interval, std::function<void()> tick);
  void stopTimers();

 private:
  // Stops the timers and removes the editor; the state is detached
  // afterwards, also when the editor's Remove faults.
  void detach();
  void stopTimer(const editorTimer* timer);
};

}  // namespace tovrak::plugin
