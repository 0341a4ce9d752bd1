// The input side: pumping the connection, translating X events, focus and
// XEmbed, the pointer grab, the modifier query and the clipboard protocol.
#include <cstring>

#include "base/utf.h"
#include "tovrak/pkg/ui/native/x11.h"

namespace tovrak::native {

namespace {

// These are the core X key and button state bits. This file treats Mod1 as Alt and Mod4 as Meta.
constexpr uint32_t xShiftMask = 1;
constexpr uint32_t xLockMask = 2;
constexpr uint32_t xControlMask = 4;
constexpr uint32_t xMod1Mask = 8;
constexpr uint32_t xMod4Mask = 64;
// Button2 and Button3 are the next two bits (512 and 1024), which is why x11Buttons shifts by 1
// and 2.
constexpr uint32_t xButton1Mask = 256;

// XEmbed messages.
constexpr uint32_t xembedEmbeddedNotify = 0;
constexpr uint32_t xembedWindowDeactivate = 2;
constexpr uint32_t xembedRequestFocus = 3;
constexpr uint32_t xembedFocusIn = 4;
constexpr uint32_t xembedFocusOut = 5;

// Longest clipboard text taken, in bytes.
constexpr uint32_t maxClipboardBytes = 65536;

// For example, state 5 (Shift and Control) gives ModShift | ModControl.
Modifiers x11Modifiers(uint32_t state) {
  Modifiers m = 0;
  if (state & xShiftMask) m |= ModShift;
  if (state & xControlMask) m |= ModControl;
  if (state & xMod1Mask) m |= ModAlt;
  if (state & xMod4Mask) m |= ModMeta;
  if (state & xLockMask) m |= ModCapsLock;
  return m;
}

// For example, state 0x500 (bits 256 and 1024) gives the left and right buttons.
ButtonMask x11Buttons(uint32_t state) {
  ButtonMask m = 0;
  if (state & xButton1Mask) m |= 1 << static_cast<int>(ButtonLeft);
  if (state & (xButton1Mask << 1)) m |= 1 << static_cast<int>(ButtonMiddle);
  if (state & (xButton1Mask << 2)) m |= 1 << static_cast<int>(ButtonRight);
  return m;
}

// Buttons 4 to 7 are wheel buttons; they become ButtonNone here and are handled by x11Wheel.
Button x11Button(uint8_t b) {
  switch (b) {
    case 1: return ButtonLeft;
    case 2: return ButtonMiddle;
    case 3: return ButtonRight;
    case 8: return ButtonX1;
    case 9: return ButtonX2;
    default: return ButtonNone;
  }
}

// (WheelX, WheelY) of a wheel button; false for any other button.
bool x11Wheel(uint8_t b, double& x, double& y) {
  switch (b) {
    case 4: x = 0, y = 1; return true;
    case 5: x = 0, y = -1; return true;
    case 6: x = -1, y = 0; return true;
    case 7: x = 1, y = 0; return true;
    default: return false;
  }
}

// A pointer event at a window position with the buttons and modifiers of
// the X state.
Event pointerAt(EventKind kind, int16_t x, int16_t y, uint16_t state) {
  // RawState keeps the full X state, bits that were not translated included.
  Event e;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Buttons = x11Buttons(state);
  e.Mods = x11Modifiers(state);
  e.RawState = state;
  return e;
}

// Each character below 256 as one byte, any other as '?'.
std::string latin1Bytes(std::string_view text) {
  std::string out;
  char32_t r = 0;
  // The loop ends when DecodeUtf8 returns 0. For example, "é€" gives byte 0xE9 followed by '?'.
  for (size_t n; (n = base::DecodeUtf8(text, r)) > 0; text.remove_prefix(n)) {
    out.push_back(r < 256 ? static_cast<char>(r) : '?');
  }
  return out;
}

// Each byte the character of that code point.
std::string latin1String(std::string_view bytes) {
  std::string out;
  // For example, byte 0xE9 becomes "é", which is two bytes in UTF-8.
  for (char c : bytes) base::AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// SendEvent always takes 32 bytes, more than some event records hold.
template <class E>
void sendEvent(xcb_connection_t* conn, xcb_window_t to, const E& ev) {
  static_assert(sizeof(E) <= 32);
  char buf[32] = {};
  std::memcpy(buf, &ev, sizeof ev);
  // With propagate off and an empty event mask, the event goes to the client that created the
  // destination window.
  xcb_send_event(conn, 0, to, XCB_EVENT_MASK_NO_EVENT, buf);
}

}  // namespace

int32_t x11Window::pump(int32_t limit) {
  // Popup and passive windows are never pumped.
  if (popup || passive) return 0;
  // The round trip puts every event the server has produced so far into the queue before the drain
  // starts.
  roundTrip(d->conn);
  return take(limit, xcb_poll_for_event);
}

// Only what is already in the connection's queue: however fast events keep
// arriving, a drain ends.
int32_t x11Window::pumpReceived(int32_t limit) {
  if (popup || passive) return 0;
  return take(limit, xcb_poll_for_queued_event);
}

// Each event is freed when its replyPtr goes out of scope. The loop stops at limit, when the queue
// is empty, or once a handler has closed the window; closing disconnects the connection, so
// polling must not go on after that.
int32_t x11Window::take(int32_t limit, xcb_generic_event_t* (*poll)(xcb_connection_t*)) {
  int32_t count = 0;
  while (count < limit) {
    replyPtr<xcb_generic_event_t> ev(poll(d->conn), &std::free);
    if (!ev) break;
    // An error answers an unchecked request: counted and dropped.
    if (ev->response_type != 0) d->handle(ev.get());
    count++;
    if (w.closed_) break;
  }
  return count;
}

void x11Display::dispatch(x11Window& win, const Event& event) { win.w.dispatch(event); }

x11Window* x11Display::known(xcb_window_t id) const {
  auto it = windows.find(id);
  return it == windows.end() ? nullptr : it->second;
}

void x11Display::handle(const xcb_generic_event_t* ev) {
  // Masking with 0x7F clears the SendEvent flag, so synthetic events are routed like real ones.
  switch (ev->response_type & 0x7F) {
    case XCB_MOTION_NOTIFY: {
      auto& m = *reinterpret_cast<const xcb_motion_notify_event_t*>(ev);
      // Events for windows not in the map are dropped.
      if (x11Window* win = known(m.event)) dispatch(*win, pointerAt(EventPointerMove, m.event_x, m.event_y, m.state));
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto& b = *reinterpret_cast<const xcb_button_press_event_t*>(ev);
      if (x11Window* win = known(b.event)) button(*win, b, (ev->response_type & 0x7F) == XCB_BUTTON_PRESS);
      return;
    }
    case XCB_EXPOSE: {
      auto& x = *reinterpret_cast<const xcb_expose_event_t*>(ev);
      x11Window* win = known(x.window);
      // A nonzero count means more Expose events of the same series are still to come.
      if (!win || x.count != 0) return;  // only the last of a series
      // The whole saved frame is repainted once, and any error from put is ignored.
      if (win->frameOK) (void)win->put(win->id, 0, win->height);
      Event e;
      e.Kind = EventExpose;
      dispatch(*win, e);
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto& c = *reinterpret_cast<const xcb_enter_notify_event_t*>(ev);
      if (x11Window* win = known(c.event)) {
        crossing(*win, c, (ev->response_type & 0x7F) == XCB_ENTER_NOTIFY ? EventPointerEnter : EventPointerLeave);
      }
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto& k = *reinterpret_cast<const xcb_key_press_event_t*>(ev);
      if (x11Window* win = known(k.event)) {
        key(*win, k, (ev->response_type & 0x7F) == XCB_KEY_PRESS ? EventKeyDown : EventKeyUp);
      }
      return;
    }
    default: handleSystem(ev);
  }
}

void x11Display::button(x11Window& win, const xcb_button_press_event_t& b, bool pressed) {
  // The X state records the buttons as they were before this event, not after it.
  Event e = pointerAt(EventNone, b.event_x, b.event_y, b.state);  // buttons as before this press or release
  e.Clicks = 1;
  e.RawButton = b.detail;
  if (x11Wheel(b.detail, e.WheelX, e.WheelY)) {
    if (!pressed) return;  // a notch is its press
    e.Kind = EventWheel;
  } else {
    e.Button = x11Button(b.detail);
    e.Kind = pressed ? EventPointerDown : EventPointerUp;
  }
  dispatch(win, e);
}

void x11Display::crossing(x11Window& win, const xcb_enter_notify_event_t& c, EventKind kind) {
  dispatch(win, pointerAt(kind, c.event_x, c.event_y, c.state));  // mode and detail not looked at
}

void x11Display::key(x11Window& win, const xcb_key_press_event_t& k, EventKind kind) {
  // The keymap turns keycode and state into a keysym, and the keysym gives the Key.
  uint32_t keysym = keymap.lookup(k.detail, k.state);
  Event e;
  e.Kind = kind;
  e.Key = keysymKey(keysym);
  e.Mods = x11Modifiers(k.state);
  e.RawKey = keysym;
  e.keycode_ = k.detail;
  e.RawState = k.state;
  // While Control is held there is no rune, so Ctrl+C carries a Key but no character.
  e.Rune = (k.state & xControlMask) != 0 ? 0 : keysymRune(keysym);
  dispatch(win, e);
}

void x11Display::handleSystem(const xcb_generic_event_t* ev) {
  auto simple = [](EventKind kind) {
    Event e;
    e.Kind = kind;
    return e;
  };
  switch (ev->response_type & 0x7F) {
    case XCB_FOCUS_IN: {
      auto& f = *reinterpret_cast<const xcb_focus_in_event_t*>(ev);
      x11Window* win = known(f.event);
      // A FocusIn counts only for windows that take input, only outside grabs, and not when it
      // comes from a child (Inferior) or from the pointer (Pointer).
      if (win && win->input != 0 && f.mode == XCB_NOTIFY_MODE_NORMAL && f.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
          f.detail != XCB_NOTIFY_DETAIL_POINTER) {
        dispatch(*win, simple(EventFocusIn));
      }
      return;
    }
    case XCB_FOCUS_OUT: {
      auto& f = *reinterpret_cast<const xcb_focus_out_event_t*>(ev);
      x11Window* win = known(f.event);
      if (!win || f.mode != XCB_NOTIFY_MODE_NORMAL || f.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
      // A Pointer-detail FocusOut is ignored for windows that take input but reported for windows
      // that do not.
      if (win->input != 0 && f.detail == XCB_NOTIFY_DETAIL_POINTER) return;
      dispatch(*win, simple(EventFocusOut));
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      auto& u = *reinterpret_cast<const xcb_unmap_notify_event_t*>(ev);
      x11Window* win = known(u.window);
      // Only the window's own unmap counts, not one reported from a substructure, and popups are
      // excluded.
      if (win && u.window == u.event && !win->popup) dispatch(*win, simple(EventFocusOut));
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      auto& x = *reinterpret_cast<const xcb_destroy_notify_event_t*>(ev);
      x11Window* win = known(x.window);
      // The window is marked dead and removed from the map before dispatching, so no later event
      // can reach it.
      if (!win || x.window != x.event) return;
      win->dead = true;
      windows.erase(x.window);
      dispatch(*win, simple(EventDestroyed));
      return;
    }
    case XCB_MAPPING_NOTIFY: {
      auto& m = *reinterpret_cast<const xcb_mapping_notify_event_t*>(ev);
      // Changes to the pointer mapping are ignored.
      if (m.request == XCB_MAPPING_MODIFIER || m.request == XCB_MAPPING_KEYBOARD) {
        (void)loadKeymap(xcb_get_setup(conn));  // the old or partial map stays
      }
      return;
    }
    case XCB_CLIENT_MESSAGE:
      embedMessage(*reinterpret_cast<const xcb_client_message_event_t*>(ev));
      return;
    case XCB_SELECTION_REQUEST: {
      auto& r = *reinterpret_cast<const xcb_selection_request_event_t*>(ev);
      if (x11Window* win = known(r.owner)) supplyClipboard(*win, r);
      return;
    }
    case XCB_SELECTION_CLEAR: {
      auto& c = *reinterpret_cast<const xcb_selection_clear_event_t*>(ev);
      x11Window* win = known(c.owner);
      if (win && c.selection == atoms.clipboard) win->copied.clear();
      return;
    }
    case XCB_SELECTION_NOTIFY: {
      auto& n = *reinterpret_cast<const xcb_selection_notify_event_t*>(ev);
      // The notification goes to the paste requestor window, which is not in the map, so each
      // window is searched by pasteRequestor.
      for (auto& [id, win] : windows) {
        if (win->pasteRequestor != 0 && win->pasteRequestor == n.requestor) {
          receiveClipboard(*win, n);
          return;
        }
      }
      return;
    }
    default: return;
  }
}

void x11Display::embedMessage(const xcb_client_message_event_t& m) {
  x11Window* known = this->known(m.window);
  // Only 32-bit _XEMBED messages sent to a known window are handled; data32[1] holds the message
  // number.
  if (!known || m.type != atoms.embed || m.format != 32) return;
  x11Window& win = *known;
  Event e;
  switch (m.data.data32[1]) {
    // data32[3] is the embedder's window, and focus uses it to send REQUEST_FOCUS.
    case xembedEmbeddedNotify: win.embedder = m.data.data32[3]; return;
    case xembedWindowDeactivate:
    case xembedFocusOut: e.Kind = EventFocusOut; break;
    case xembedFocusIn:
      // A window that takes no input ignores an XEmbed FocusIn.
      if (win.input == 0) return;
      e.Kind = EventFocusIn;
      break;
    default: return;
  }
  dispatch(win, e);
}

// A reply whose property is None refuses the request. If the requestor named no property, the
// target is used as the property. Data is served only for CLIPBOARD while text is held, and only
// for the TARGETS, UTF8_STRING and STRING targets; a notification is always sent, even when the
// request is refused.
void x11Display::supplyClipboard(x11Window& win, const xcb_selection_request_event_t& r) {
  xcb_selection_notify_event_t answer{};
  answer.response_type = XCB_SELECTION_NOTIFY;
  answer.time = r.time;
  answer.requestor = r.requestor;
  answer.selection = r.selection;
  answer.target = r.target;
  answer.property = XCB_NONE;
  xcb_atom_t property = r.property != XCB_NONE ? r.property : r.target;
  if (!win.copied.empty() && r.selection == atoms.clipboard) {
    auto fill = [&](xcb_atom_t type, uint8_t format, uint32_t count, const void* data) {
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, r.requestor, property, type, format, count, data);
      answer.property = property;
    };
    if (r.target == atoms.targets) {
      xcb_atom_t list[] = {atoms.targets, atoms.utf8, XCB_ATOM_STRING};
      fill(XCB_ATOM_ATOM, 32, 3, list);
    } else if (r.target == atoms.utf8) {
      fill(atoms.utf8, 8, static_cast<uint32_t>(win.copied.size()), win.copied.data());
    } else if (r.target == XCB_ATOM_STRING) {
      // Characters that do not fit in Latin-1 are sent as '?'.
      std::string bytes = latin1Bytes(win.copied);
      fill(XCB_ATOM_STRING, 8, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
  }
  sendEvent(conn, r.requestor, answer);
  xcb_flush(conn);
}

void x11Display::receiveClipboard(x11Window& win, const xcb_selection_notify_event_t& n) {
  // A notification with no pending paste, or with a different selection or target, is ignored.
  if (win.pasteTarget == 0 || n.selection != atoms.clipboard || n.target != win.pasteTarget) return;
  if (n.property == XCB_NONE && n.target == atoms.utf8) {
    // If STRING is refused as well, the code falls through and dispatches a clipboard event with
    // Ok false.
    win.requestPaste(XCB_ATOM_STRING);  // refused: ask again for Latin-1
    return;
  }
  Event e;
  e.Kind = EventClipboard;
  if (n.property == atoms.paste) {
    // The property is read with delete on. Its length is given in 4-byte units: 65536 / 4 = 16384
    // units, which is 65536 bytes.
    xcb_get_property_cookie_t c = xcb_get_property(conn, 1, win.pasteRequestor, atoms.paste,
                                                   XCB_GET_PROPERTY_TYPE_ANY, 0, maxClipboardBytes / 4);
    auto [reply, rerr] = await(conn, xcb_get_property_reply, c);
    // A wrong type or format, or leftover bytes (text longer than 65536 bytes), leaves Ok false
    // with empty text.
    if (!rerr && reply->type == n.target && reply->format == 8 && reply->bytes_after == 0) {
      std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             static_cast<size_t>(xcb_get_property_value_length(reply.get())));
      e.Text = n.target == XCB_ATOM_STRING ? latin1String(bytes) : std::string(bytes);
      e.Ok = true;
    }
  }
  // The requestor window and the target are cleared before the handler runs.
  win.discardPaste();
  dispatch(win, e);
}

void x11Window::requestPaste(xcb_atom_t target) {
  pasteTarget = target;
  // pasteRequestor must already hold a window; the answer comes back as a SelectionNotify in
  // handleSystem.
  xcb_convert_selection(d->conn, pasteRequestor, d->atoms.clipboard, target, d->atoms.paste, XCB_CURRENT_TIME);
  xcb_flush(d->conn);
}

void x11Window::discardPaste() {
  // The flush is also done when there is no requestor to destroy.
  if (pasteRequestor != 0) xcb_destroy_window(d->conn, pasteRequestor);
  pasteRequestor = 0;
  pasteTarget = 0;
  xcb_flush(d->conn);
}

bool x11Window::capture() {
  if (passive) return false;
  // With owner_events off, every grabbed event is reported to this window; only button release and
  // button motion are selected.
  xcb_grab_pointer_cookie_t c =
      xcb_grab_pointer(d->conn, 0, id, XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  auto [reply, err] = await(d->conn, xcb_grab_pointer_reply, c);
  // Any status other than success, for example a pointer already grabbed elsewhere, returns false.
  return !err && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void x11Window::releaseCapture() {
  xcb_ungrab_pointer(d->conn, XCB_CURRENT_TIME);
  xcb_flush(d->conn);
}

void x11Window::focus() {
  if (passive) return;
  // When an embedder is known, focus is requested from it; otherwise a keyboard-taking window sets
  // focus directly, which reverts to its parent.
  if (embedder != 0) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = embedder;
    m.type = d->atoms.embed;
    m.data.data32[0] = XCB_CURRENT_TIME;
    m.data.data32[1] = xembedRequestFocus;
    sendEvent(d->conn, embedder, m);
  } else if (input & InputKeyboard) {
    // A window that takes no keys leaves the keyboard where the host put it.
    xcb_set_input_focus(d->conn, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
  }
  xcb_flush(d->conn);
}

std::pair<Modifiers, uint32_t> x11Window::modifiers() {
  // This costs a round trip. The mask includes the button bits, and on failure both values are 0.
  auto [reply, err] = await(d->conn, xcb_query_pointer_reply, xcb_query_pointer(d->conn, id));
  if (err) return {0, 0};
  return {x11Modifiers(reply->mask), reply->mask};
}

}  // namespace tovrak::native
