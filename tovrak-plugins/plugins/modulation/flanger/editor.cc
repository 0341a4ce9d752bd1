/*
 * Bridges the flanger's X11 panel window to the host's editor interface. Attach opens the window
 * and starts a timer whose ticks drain panel events into press, move and wheel handlers. Those
 * turn pointer input into begin, perform and end edit gestures through edit and finish, and
 * refresh repaints from the model's frame. Shared state is the window, the open gesture (editID,
 * gesture) and the drag (dragID, lastY, circular). Every host call may re-enter Remove or finish,
 * so callers re-check the window and gesture count afterwards.
 */
#include "tovrak-plugins/plugins/modulation/flanger/editor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "tovrak-plugins/plugins/modulation/flanger/panel.h"

namespace tovrak_plugins::flanger {

namespace plugin = tovrak::plugin;
using orvelpanel::Window;

namespace {

// The one platform string both SupportsPlatform and Attach accept.
constexpr std::string_view x11Platform = "X11EmbedWindowID";

// Floor division for window positions, which lie left of or above the
// window during a grab.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

std::shared_ptr<plugin::EditorView> processor::CreateEditor(const plugin::EditorContext& ctx) {
  if (kind == headless) return nullptr;
  // shared_from_this requires the processor to be owned by a shared_ptr.
  return std::make_shared<flangerEditor>(shared_from_this(), ctx);
}

// Members initialise in declaration order, so processor copies p before model takes it by move.
flangerEditor::flangerEditor(std::shared_ptr<flanger::processor> p, plugin::EditorContext ctx)
    : processor(p), context(std::move(ctx)), model(std::move(p)) {}

bool flangerEditor::SupportsPlatform(plugin::EditorPlatform platform) { return platform == x11Platform; }

base::Error flangerEditor::Attach(plugin::EditorPlatform platform, uintptr_t parent) {
  // A second Attach while a window is open fails here rather than replacing it.
  if (platform != x11Platform || parent == 0 || window) return base::Error::New("invalid Flanger X11 attachment");
  std::shared_ptr<Window> w = orvelpanel::OpenX11(parent, size, "Flanger Editor");
  if (!w) return base::Error::New("could not create Flanger X11 editor");
  window = w;
  hovered = -1;
  needsPaint = true;
  model.prepareAttachment();
  w->WatchHover();  // the editor handles no keys: they stay the host's

  // The timer holds only a weak reference, so it never keeps a removed editor alive; capturing w
  // lets tick ignore ticks started for an earlier window.
  std::weak_ptr<flangerEditor> self = weak_from_this();
  auto [stopTimer, err] = context.StartTimer(flangerTickInterval, [self, w] {
    if (std::shared_ptr<flangerEditor> e = self.lock()) e->tick(w);
  });
  if (err) {
    // Registration may have re-entered Remove; only the window this call opened is removed.
    if (window == w) Remove();
    return err;
  }
  if (window != w) {
    // Remove ran before stop was set and could not stop this timer, so it is stopped here.
    stopTimer();
    return base::Error::New("Flanger X11 editor removed during timer registration");
  }
  stop = std::move(stopTimer);

  if (target != size) {
    const plugin::EditorSize wanted = target;
    // A host that refuses keeps the editor at the size it has.
    if (context.RequestResize(wanted) && window == w && target == wanted) target = size;
  }
  if (window == w && w->Alive()) {
    refresh();
    return {};
  }
  // The window died or was replaced while resizing; remove only if it is still ours.
  if (window == w) Remove();
  return base::Error::New("Flanger X11 editor removed during attachment");
}

void flangerEditor::Remove() {
  if (!window) return;
  // Window and timer are taken out before any host call, so a re-entrant Remove from finish's
  // EndEdit finds no window and returns; the timer stops last.
  plugin::EditorTimerStop stopTimer = std::move(stop);
  std::shared_ptr<Window> w = std::move(window);
  window = nullptr;
  stop = nullptr;
  grabbed = 0;
  hovered = -1;
  scaled.reset();
  w->Close();  // closing the connection also ends a pointer grab
  finish();
  if (stopTimer) stopTimer();
}

base::Error flangerEditor::Resize(plugin::EditorSize s) {
  // Only target is accepted; without a window only size is recorded.
  if (s != target) return base::Error::New("Flanger editor has a fixed logical size");
  if (window && !window->Resize(s)) return base::Error::New("could not resize Flanger X11 editor");
  size = s;
  needsPaint = true;
  refresh();
  return {};
}

void flangerEditor::OnFocus(bool focused) {
  // Gaining focus changes nothing.
  if (focused || !window) return;
  hovered = -1;
  endCapture();
  finish();
}

bool flangerEditor::OnWheel(float distance) {
  if (!window) return false;
  const bool fine = (window->Modifiers() & orvelpanel::ShiftMask) != 0;
  return wheel(hovered, fine, distance);
}

void flangerEditor::endCapture() {
  if (grabbed == 0) return;
  grabbed = 0;
  if (window) window->EndCapture();
}

void flangerEditor::tick(const std::shared_ptr<Window>& w) {
  // The window is re-checked before each event because any handler can remove the editor; Destroy
  // returns without a repaint.
  for (int i = 0; i < flangerTickEvents; ++i) {
    if (window != w) return;
    auto [e, ok] = w->Next();
    if (!ok) break;
    switch (e.Kind) {
      case orvelpanel::Expose: needsPaint = true; break;
      case orvelpanel::Press:
      case orvelpanel::Release:
      case orvelpanel::Motion:
      case orvelpanel::Enter:
      case orvelpanel::Leave: x11Pointer(w, e); break;
      case orvelpanel::Blur: OnFocus(false); break;
      case orvelpanel::Destroy: Remove(); return;
      default: break;  // keys, focus-in, and X events that made no panel event
    }
  }
  if (window == w) refresh();
}

int flangerEditor::dialAt(int x, int y) const {
  if (size.Width <= 0 || size.Height <= 0) return -1;
  // Window pixels are scaled to logical ones, e.g. at factor 2 (390 x 178) x 200, y 100 give 100,
  // 50, inside Depth's dial at 80 to 115. floorDiv turns x -1 into -1, where truncation would give
  // 0.
  return dialAtPanel(static_cast<int>(floorDiv(int64_t{x} * flangerWidth, size.Width)),
                     static_cast<int>(floorDiv(int64_t{y} * flangerHeight, size.Height)));
}

void flangerEditor::x11Pointer(const std::shared_ptr<Window>& w, const orvelpanel::Event& e) {
  const bool fine = (e.Modifiers & orvelpanel::ShiftMask) != 0;
  const bool control = (e.Modifiers & orvelpanel::ControlMask) != 0;
  switch (e.Kind) {
    case orvelpanel::Press:
      hovered = dialAt(e.X, e.Y);
      if (e.Button == orvelpanel::Button1 || e.Button == orvelpanel::Button3) {
        if (grabbed != 0) return;  // the other button holds the grab
        if (press(e.X, e.Y, e.Button == orvelpanel::Button3, control) != pressCapture || window != w) return;
        // A failed grab ends the gesture press may have opened.
        if (w->Capture()) {
          grabbed = e.Button;
        } else {
          finish();  // no drag without the grab
        }
      } else if (e.Button == orvelpanel::Button4) {
        wheel(hovered, fine, 1);
      } else if (e.Button == orvelpanel::Button5) {
        wheel(hovered, fine, -1);
      }
      return;
    case orvelpanel::Release:
      // Only the release of the button that holds the grab ends the drag.
      if (grabbed == 0 || e.Button != grabbed) return;
      endCapture();
      finish();
      // Asks an embedder for focus; without one the host keeps the keyboard.
      if (e.Button == orvelpanel::Button1 && window == w) w->Focus();
      return;
    case orvelpanel::Motion:
      hovered = dialAt(e.X, e.Y);
      if (grabbed != 0) move(e.X, e.Y, fine);
      return;
    case orvelpanel::Enter: hovered = dialAt(e.X, e.Y); return;
    case orvelpanel::Leave: hovered = -1; return;
    default: return;
  }
}

int flangerEditor::press(int x, int y, bool right, bool control) {
  const int d = dialAt(x, y);
  if (d < 0) return pressIgnored;
  // In the standard edition a plain right-click does nothing.
  if (!classicEdition() && right && !control) return pressIgnored;
  const std::shared_ptr<Window> w = window;
  // Any earlier gesture is closed before a new one starts.
  finish();
  if (window != w) return pressHandled;
  // Control-click in the classic edition resets to classicReset and then goes on to a drag;
  // Control-right-click in the standard edition sets the dial minimum and starts no drag.
  if (control && (classicEdition() || right)) {
    edit(d, classicEdition() ? classicReset[d] : dialMin[d]);
    if (window != w) return pressHandled;
    finish();
    if (window != w) return pressHandled;
    refresh();
    if (window != w || !classicEdition()) return pressHandled;
  }
  dragID = d;
  lastY = y;
  circular = right;
  return pressCapture;
}

void flangerEditor::move(int x, int y, bool fine) {
  const int d = dragID;
  if (d < 0) return;
  // In floating point: a window pixel at scale 2 or more is less than one
  // logical pixel, and whole logical pixels would never move a slow drag.
  double dy = static_cast<double>(lastY - y) * flangerHeight / size.Height;
  lastY = y;
  if (!circular) {
    if (fine) dy *= 0.1;
    if (!classicEdition()) dy *= 2;
    // Linear drag: 400 logical pixels sweep the dial (200 in the standard edition). E.g. standard
    // Depth at 50 dragged up 10 pixels: dy 20, position 0.5 to 0.55, value 55; with Shift 50.5.
    edit(d, dialValue(d, dialPosition(d, model.plain(d)) + dy / 400));
    return;
  }
  // The angle clockwise from straight up around the dial's centre (18
  // pixels into it, row 50), its 270-degree sweep starting 135 degrees left
  // of up. The value comes straight from the angle: no taper, no minimum.
  const double dx = static_cast<double>(x) * flangerWidth / size.Width - (dialLeft[d] + 18);
  const double up = -(static_cast<double>(y) * flangerHeight / size.Height - 50);
  // E.g. pointer straight up: theta 0, a 135, Depth value 135 / 270 x 101 = 50.5.
  const double theta = std::atan2(dx, up) * 180 / std::numbers::pi;
  const double a = std::fmod(theta + 135 + 360, 360);
  const double span = dialMax[d] - dialMin[d] + 1;
  double v = a / 270 * span;
  if (v > dialMax[d]) v -= span;
  if (v < dialMin[d]) v += span;
  if (dialMin[d] <= v && v <= dialMax[d]) edit(d, v);  // the gap below the dial gives nothing
}

bool flangerEditor::wheel(int d, bool fine, double distance) {
  // Wheel steps are ignored in the classic edition, during a drag, and for zero or non-finite
  // distances.
  if (!window || d < 0 || classicEdition() || dragID != -1 || distance == 0 || !std::isfinite(distance)) {
    return false;
  }
  // 100 units sweep the dial: one X button step moves Depth 1 %, with Shift 0.1 %.
  double step = distance / 100;
  if (fine) step *= 0.1;
  const std::shared_ptr<Window> w = window;
  edit(d, dialValue(d, dialPosition(d, model.plain(d)) + step));
  // Every step is a gesture of its own.
  if (window == w) finish();
  if (window == w) refresh();
  return true;
}

void flangerEditor::edit(int d, double v) {
  const tovrak::param::Parameter& p = *processor->controls[d];
  // The parameter's range, not the dial's, bounds the value; an unchanged value sends nothing.
  v = std::clamp(v, p.Min, p.Max);
  if (!window || v == model.plain(d)) return;
  const std::shared_ptr<Window> w = window;
  const auto id = static_cast<uint32_t>(d);
  // A gesture opens once per dial; later edits of the same dial only perform.
  if (editID != d) {
    const uint64_t g = gesture;
    // A failed BeginEdit drops the edit and leaves no gesture open.
    if (context.Parameters.BeginEdit(id)) return;
    if (window != w || gesture != g) {
      // The gesture ended while it began.
      (void)context.Parameters.EndEdit(id);
      return;
    }
    editID = d;
  }
  const uint64_t g = gesture;
  base::Error err = context.Parameters.PerformEdit(id, p.Normalize(v));
  // The classic Mix copy follows only an edit that succeeded inside a gesture still open.
  if (!err && gesture == g && classicEdition() && d == mixID) model.classicMix = v;
}

void flangerEditor::finish() {
  // The counter rises even without an open gesture, so a pending edit sees any re-entrant finish.
  ++gesture;
  dragID = -1;
  if (editID == -1) return;
  // editID is cleared before EndEdit, so a re-entrant finish cannot end the same gesture twice.
  const auto id = static_cast<uint32_t>(std::exchange(editID, -1));
  (void)context.Parameters.EndEdit(id);
}

void flangerEditor::refresh() {
  if (!window) return;
  flangerFrame f = model.frame();
  // Nothing is drawn when the frame is unchanged and no repaint was asked for.
  if (!needsPaint && f == painted) return;
  render::Context panel = flangerPanel(classicEdition(), f);
  if (size != flangerLogicalSize) {
    if (!scaled || scaled->Width() != size.Width || scaled->Height() != size.Height) {
      scaled.reset();  // the old surface goes before the new one is made
      scaled = render::NewContext(size.Width, size.Height);
    }
    scaleFlangerPanel(panel, *scaled);
    window->Draw(scaled->GetImage().Data);
  } else {
    // At the logical size the panel is drawn directly and the scaled surface is freed.
    scaled.reset();
    window->Draw(panel.GetImage().Data);
  }
  painted = std::move(f);
  needsPaint = false;
}

}  // namespace tovrak_plugins::flanger
