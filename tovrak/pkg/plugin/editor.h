// What a plug-in's editor is written against: the view interface with its
// optional input, scaling and resizing capabilities (found with a dynamic
// type test each time the framework needs them), and the context through
// which an editor edits parameters, asks for a new size, starts run-loop
// timers and marks the project dirty. Everything here runs on the host's UI
// thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace tovrak::plugin {

struct componentWrapper;

// Pixels.
struct EditorSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const EditorSize&) const = default;
};

// A key as the host passes it to onKeyDown and onKeyUp.
struct EditorKey {
  uint16_t Character = 0;  // the UTF-16 unit of the key
  int16_t Code = 0;        // VST3 virtual key code
  int16_t Modifiers = 0;   // VST3 modifier bits
};

// The host's platform type text, valid for the call it is passed to.
using EditorPlatform = std::string_view;

class EditorView {
 public:
  virtual ~EditorView() = default;
  // parent is the host's window handle for that platform.
  virtual base::Error Attach(EditorPlatform platform, uintptr_t parent) = 0;
  virtual EditorSize InitialSize() = 0;
  virtual void Remove() = 0;
  virtual base::Error Resize(EditorSize size) = 0;
  virtual bool SupportsPlatform(EditorPlatform platform) = 0;
};

// Reached only while the view is attached.
class EditorInput {
 public:
  virtual ~EditorInput() = default;
  virtual void OnFocus(bool focused) = 0;
  // Each answers whether the editor handled the input.
  virtual bool OnKey(EditorKey key, bool down) = 0;
  virtual bool OnWheel(float distance) = 0;
};

// Makes the view offer the host's content-scale interface.
class ScalableEditor {
 public:
  virtual ~ScalableEditor() = default;
  virtual base::Error SetScaleFactor(float factor) = 0;
};

class ResizableEditor {
 public:
  virtual ~ResizableEditor() = default;
  // The nearest size the editor accepts.
  virtual EditorSize ConstrainSize(EditorSize size) = 0;
};

// Edit gestures on the instance's parameters, reported to the host's
// component handler. Begin, perform and end are not matched against each
// other: pairing them is the editor's task.
struct EditorParameters {
  // ErrInvalidArgument for a parameter the instance lacks.
  base::Error BeginEdit(uint32_t id) const;
  // Sets the parameter (clamped to 0..1; for the program parameter, selects
  // the program) and tells the processor, then the host. ErrInvalidArgument
  // for a missing parameter or a value that is not finite; an error of the
  // set reaches neither the host nor the caller's gesture.
  base::Error PerformEdit(uint32_t id, double valueNormalized) const;
  base::Error EndEdit(uint32_t id) const;

  componentWrapper* wrapper = nullptr;
};

// Stops a timer; running it again, or after the view is gone, does nothing.
using EditorTimerStop = std::function<void()>;

struct EditorContext {
  using ResizeFunc = std::function<base::Error(EditorSize)>;
  using StartTimerFunc =
      std::function<std::pair<EditorTimerStop, base::Error>(std::chrono::nanoseconds, std::function<void()>)>;
  using MarkDirtyFunc = std::function<base::Error()>;

  // Calls tick on the host's UI thread every interval (rounded up to whole
  // milliseconds) until the returned function runs or the view is removed.
  // ErrInvalidArgument for no tick or an interval <= 0; ErrNotImplemented
  // when the view is not attached or the host has no run loop for it.
  std::pair<EditorTimerStop, base::Error> StartTimer(std::chrono::nanoseconds interval,
                                                     std::function<void()> tick) const;
  // Asks the host to resize the view; the editor's Resize follows when the
  // host agrees.
  base::Error RequestResize(EditorSize size) const;
  // ErrNotImplemented when the host cannot take the mark.
  base::Error MarkDirty() const;

  EditorParameters Parameters;
  ResizeFunc resize;
  StartTimerFunc startTimer;
  MarkDirtyFunc markDirty;
};

}  // namespace tovrak::plugin
