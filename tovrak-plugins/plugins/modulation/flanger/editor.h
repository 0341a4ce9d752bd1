// The flanger's editor as the framework's view bridge drives it: attached to
// the host's X11 window through the panel layer, pumped and repainted by a
// 40 ms timer on the host's run loop, turning drags, clicks and wheel steps
// on the dials into begin, perform and end edit gestures, and scaled to the
// host's content scale factor. The standard and classic editions differ in
// the points marked; the headless edition has none.
//
// Everything runs on the host's UI thread, in view calls and timer ticks,
// without locks. Every host call the editor makes (edit gestures, resize
// requests, timer registration) may re-enter it, so it looks at its window
// and its gesture count again after each.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/error.h"
#include "render/context.h"
#include "tovrak-plugins/internal/orvelpanel/orvelpanel.h"
#include "tovrak-plugins/plugins/modulation/flanger/editor_model.h"
#include "tovrak/pkg/plugin/editor.h"

namespace tovrak_plugins::flanger {

inline constexpr tovrak::plugin::EditorSize flangerLogicalSize{flangerWidth, flangerHeight};
inline constexpr std::chrono::milliseconds flangerTickInterval{40};
// Events one tick takes at most: an idle tick costs one X poll.
inline constexpr int flangerTickEvents = 128;

// The window side of the editor.
struct flangerNative {
  // Shared with the running timer's tick function, which keeps the window
  // it was started for until the timer stops: a tick compares it with the
  // editor's current window, never a stale address.
  std::shared_ptr<orvelpanel::Window> window;  // none while detached
  tovrak::plugin::EditorTimerStop stop;        // none while detached
  int grabbed = 0;                             // X button holding the pointer grab, 0 for none
  int hovered = -1;                            // dial under the pointer
  bool needsPaint = false;                     // repaint even if the frame is unchanged
};

class flangerEditor final : public tovrak::plugin::EditorView,
                            public tovrak::plugin::EditorInput,
                            public tovrak::plugin::ScalableEditor,
                            public flangerNative,
                            public std::enable_shared_from_this<flangerEditor> {
 public:
  flangerEditor(std::shared_ptr<flanger::processor> p, tovrak::plugin::EditorContext ctx);

  // [UI thread] Opens the panel window in parent and starts the timer. Fails
  // with "invalid Flanger X11 attachment" for another platform, parent 0 or
  // an open window, "could not create Flanger X11 editor", the timer's error
  // (ErrNotImplemented without a run loop) or the texts of a removal while
  // attaching; a failure leaves no window and no timer.
  base::Error Attach(tovrak::plugin::EditorPlatform platform, uintptr_t parent) override;
  tovrak::plugin::EditorSize InitialSize() override { return target; }
  // [UI thread] Closes the window, ends an open gesture, stops the timer.
  void Remove() override;
  // [UI thread] Only the size the scale factor asks for.
  base::Error Resize(tovrak::plugin::EditorSize size) override;
  bool SupportsPlatform(tovrak::plugin::EditorPlatform platform) override;

  // [UI thread] A loss of focus ends the gesture and releases the grab.
  void OnFocus(bool focused) override;
  bool OnKey(tovrak::plugin::EditorKey key, bool down) override { return false; }
  // [UI thread] A wheel step on the hovered dial (standard edition).
  bool OnWheel(float distance) override;

  // [UI thread] 0.5 to 8: asks the host for 195 x 89 times the factor.
  base::Error SetScaleFactor(float factor) override;

  // The timer's function: up to flangerTickEvents panel events, then a
  // repaint if the panel changed.
  void tick(const std::shared_ptr<orvelpanel::Window>& w);
  // Draws the panel into the window when the frame changed or a repaint was
  // asked for, scaled when the window is not 195 x 89.
  void refresh();

  // Window pixels to the dial under them, or -1.
  int dialAt(int x, int y) const;
  void x11Pointer(const std::shared_ptr<orvelpanel::Window>& w, const orvelpanel::Event& e);
  // pressIgnored, pressHandled or pressCapture (a drag starts).
  int press(int x, int y, bool right, bool control);
  void move(int x, int y, bool fine);
  bool wheel(int d, bool fine, double distance);
  // Sets dial d's parameter to the plain value v inside the open gesture,
  // opening one first.
  void edit(int d, double v);
  // Ends the drag and the open gesture.
  void finish();
  void endCapture();

  const std::shared_ptr<flanger::processor> processor;
  const tovrak::plugin::EditorContext context;
  flangerModel model;  // the frame, with the classic edition's Mix copies
  tovrak::plugin::EditorSize size = flangerLogicalSize;    // the window's size
  tovrak::plugin::EditorSize target = flangerLogicalSize;  // what the scale factor asks for
  int dragID = -1;   // dial being dragged
  int editID = -1;   // dial whose gesture is open
  int lastY = 0;     // window row of the last drag step
  bool circular = false;
  uint64_t gesture = 0;  // gestures ended so far: a re-entrant end shows as a change
  flangerFrame painted;  // what the window shows
  // The window-sized surface of the last scaled repaint, drawn over again by
  // the next one of that size: the panel is opaque and covers all of it, so
  // the pixels are those of a fresh surface, without clearing megabytes
  // first. Dropped with the window.
  std::optional<render::Context> scaled;

 private:
  bool classicEdition() const { return processor->kind == classic; }
};

// The 195 x 89 panel stretched over the whole of a surface of the window's
// size with nearest-neighbour sampling; the panel itself is never redrawn
// larger.
void scaleFlangerPanel(render::Context& panel, render::Context& surface);

// The window size of a content scale factor: 195 x 89 times it, each rounded
// half away from zero.
tovrak::plugin::EditorSize flangerScaledSize(float factor);

}  // namespace tovrak_plugins::flanger
