#include "tovrak-plugins/internal/orvelpanel/orvelpanel.h"

#include <algorithm>

namespace tovrak_plugins::orvelpanel {

namespace native = tovrak::native;

std::unique_ptr<Window> OpenX11(uintptr_t parent, tovrak::plugin::EditorSize size, const std::string& name) {
  std::unique_ptr<Window> p(new Window(size.Width, size.Height));
  native::Options o;
  o.Size = {size.Width, size.Height};
  o.Title = name;
  Window* self = p.get();
  o.Handler = [self](native::Window& w, native::Event ev) { return self->handle(w, ev); };
  auto [w, err] = native::Open("X11EmbedWindowID", parent, o);
  if (err) return nullptr;  // the caller reports its own failure
  p->native = std::move(w);
  return p;
}

namespace {

// An event of that kind with every other field zero.
Event only(int kind) {
  Event e;
  e.Kind = kind;
  return e;
}

}  // namespace

bool Window::handle(native::Window&, const native::Event& ev) {
  Event e;
  e.X = static_cast<int>(ev.X);  // toward zero
  e.Y = static_cast<int>(ev.Y);
  e.Modifiers = ev.RawState;
  switch (ev.Kind) {
    case native::EventExpose: add(only(Expose)); return true;
    case native::EventPointerDown:
    case native::EventPointerUp:
      e.Kind = ev.Kind == native::EventPointerDown ? Press : Release;
      e.Button = static_cast<int>(ev.RawButton);
      add(e);
      return true;
    case native::EventPointerMove: e.Kind = Motion; break;
    case native::EventPointerEnter: e.Kind = Enter; break;
    case native::EventPointerLeave: e.Kind = Leave; break;
    case native::EventWheel:
      e.Button = static_cast<int>(ev.RawButton);
      e.Kind = Press;
      add(e);
      e.Kind = Release;
      add(e);
      return true;
    case native::EventKeyDown:
    case native::EventKeyUp:
      if (ev.Kind == native::EventKeyUp && !physicalKeys) return false;
      e = only(ev.Kind == native::EventKeyDown ? KeyDown : KeyUp);
      e.Modifiers = ev.RawState;
      e.Key = ev.RawKey;
      if (physicalKeys) e.Keycode = ev.X11Keycode();
      add(e);
      return true;
    case native::EventFocusIn: add(only(FocusIn)); return true;
    case native::EventFocusOut: add(only(Blur)); return true;
    case native::EventDestroyed: add(only(Destroy)); return true;
    case native::EventClipboard:
      e = only(Clipboard);
      e.Text = ev.Text;
      e.HasText = ev.Ok;
      add(e);
      return true;
    default: return false;
  }
  add(e);  // motion and crossing: no button
  return true;
}

void Window::add(Event e) { queue.push_back({std::move(e), false}); }

// Every X event waiting, the first after the pump's round trip and the rest
// as already received; one at a time, so that an X event that makes no panel
// event keeps its place as Kind -1.
void Window::pump() {
  for (bool first = true;; first = false) {
    const size_t before = queue.size();
    if ((first ? native->Pump(1) : native->PumpReceived(1)) == 0) return;
    if (queue.size() == before) add(only(-1));
    queue[before].opens = true;
  }
}

std::pair<Event, bool> Window::Next() {
  if (queue.empty()) pump();
  if (queue.empty()) return {Event{}, false};
  Event e = std::move(queue.front().event);
  queue.pop_front();
  return {std::move(e), true};
}

void Window::Draw(std::span<const uint8_t> rgba) {
  if (rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
  native::RGBA img{rgba, width * 4, native::Rectangle{{0, 0}, {width, height}}};
  (void)native->Present(img);  // a dead window's refusal changes nothing here
}

bool Window::Resize(tovrak::plugin::EditorSize size) {
  if (native->Resize({size.Width, size.Height})) return false;
  width = size.Width;
  height = size.Height;
  return true;
}

void Window::Close() {
  CloseMenu();
  native->Close();
  // The rest of the X event being handed out stays; the X events after it go
  // with the connection, as they would had they not been taken yet.
  auto next = std::find_if(queue.begin(), queue.end(), [](const queued& q) { return q.opens; });
  queue.erase(next, queue.end());
}

void Window::CloseMenu() {
  if (!menu_) return;
  std::unique_ptr<menu> m = std::move(menu_);
  if (m->popup) m->popup->Close();
}

bool Window::Alive() { return native->Alive(); }
bool Window::Capture() { return native->Capture(); }
void Window::EndCapture() { native->ReleaseCapture(); }
void Window::Focus() { native->Focus(); }
unsigned Window::Modifiers() { return native->RawModifiers(); }
void Window::WatchInput() { native->SetInput(native::InputHover | native::InputKeyboard); }
void Window::WatchHover() { native->SetInput(native::InputHover); }

}  // namespace tovrak_plugins::orvelpanel
