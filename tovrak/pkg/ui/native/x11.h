// The X11 backend: one connection (x11Display) per child window (x11Window).
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "tovrak/pkg/ui/native/internal/pixfmt/pixfmt.h"
#include "tovrak/pkg/ui/native/keymap.h"
#include "tovrak/pkg/ui/native/window.h"

namespace tovrak::native {

class x11Window;

// The Width and Height bits of a ConfigureWindow value mask.
inline constexpr uint16_t x11SizeMask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;

// An X protocol error from the server. Matches another protocolError of the
// same code.
class protocolError final : public base::ErrorNode {
 public:
  explicit protocolError(const xcb_generic_error_t& e)
      : Code(e.error_code), Major(e.major_code), Minor(e.minor_code), Resource(e.resource_id) {}
  std::string Message() const override;
  bool Matches(const base::ErrorNode& target) const override;

  uint8_t Code;
  uint8_t Major;
  uint16_t Minor;
  uint32_t Resource;
};

// Takes ownership of e (a null e is the connection's failure).
base::Error x11Error(xcb_connection_t* conn, xcb_generic_error_t* e);

// Waits for a checked request: the server's verdict.
base::Error check(xcb_connection_t* conn, xcb_void_cookie_t cookie);
// A new resource ID, or the connection's failure.
std::pair<uint32_t, base::Error> newID(xcb_connection_t* conn);
// One GetInputFocus round trip: everything sent before has been handled by
// the server, and every event it sent before is in the queue.
void roundTrip(xcb_connection_t* conn);

template <class Reply>
using replyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the reply of a request: the reply or the server's error (or the
// connection's failure), both owned.
template <class Reply, class Cookie>
std::pair<replyPtr<Reply>, base::Error> await(xcb_connection_t* conn,
                                              Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                                              Cookie cookie) {
  xcb_generic_error_t* e = nullptr;
  replyPtr<Reply> r(reply(conn, cookie, &e), &std::free);
  if (r && !e) return {std::move(r), base::Error()};
  return {replyPtr<Reply>(nullptr, &std::free), x11Error(conn, e)};
}

// Hooks for tests only; they change nothing while empty.
struct testSeams {
  // Replaces the drawable CreateGC is made on.
  std::function<xcb_drawable_t(xcb_drawable_t)> gcDrawable;
  // Told of every xcb_disconnect.
  std::function<void(xcb_connection_t*)> disconnected;
};
testSeams& seams();

struct x11Atoms {
  xcb_atom_t embed = 0;      // "_XEMBED"
  xcb_atom_t embedInfo = 0;  // "_XEMBED_INFO"
  xcb_atom_t clipboard = 0;  // "CLIPBOARD"
  xcb_atom_t utf8 = 0;       // "UTF8_STRING"
  xcb_atom_t targets = 0;    // "TARGETS"
  xcb_atom_t paste = 0;      // "TOVRAK_NATIVE_PASTE"
  xcb_atom_t wmName = 0;     // WM_NAME
};

class x11Display {
 public:
  // Takes the connection; passive starts its event discarder.
  x11Display(xcb_connection_t* conn, bool passive);
  ~x11Display();
  x11Display(const x11Display&) = delete;
  x11Display& operator=(const x11Display&) = delete;

  // Closes the connection; later calls do nothing. A passive display's
  // discarder is woken and joined first: it must not be inside the
  // connection when the connection is freed.
  void disconnect();

  // Fills keymap from the server; on an error the old map (or, after a
  // failed modifier mapping, the new one without roles) stays.
  base::Error loadKeymap(const xcb_setup_t* setup);
  // Routes one event or error that pump took from the queue.
  void handle(const xcb_generic_event_t* ev);

  xcb_connection_t* conn = nullptr;
  const xcb_screen_t* screen = nullptr;
  pixfmt::Visual visual;
  xcb_visualid_t visualID = 0;
  uint8_t depth = 0;
  xcb_colormap_t colormap = 0;
  int64_t maxRows = 0;  // image bytes one PutImage may carry
  x11Keymap keymap;
  x11Atoms atoms;
  std::map<xcb_window_t, x11Window*> windows;
  std::map<Cursor, xcb_cursor_t> cursors;
  xcb_font_t font = 0;
  std::map<std::array<uint8_t, 3>, std::array<uint8_t, 3>> colors;

 private:
  friend std::pair<std::unique_ptr<x11Window>, base::Error> openBackend(Platform, uintptr_t, const Options&,
                                                                        Window&);
  // Checks the parent and fills the record; the window ID comes back in id.
  base::Error openChild(uintptr_t parent, const Options& options, xcb_window_t& id);
  base::Error findVisual(const xcb_setup_t* setup, xcb_visualid_t id, uint8_t parentDepth);
  void internAtoms();
  // The window of this connection with that ID, or null.
  x11Window* known(xcb_window_t id) const;
  void handleSystem(const xcb_generic_event_t* ev);
  void button(x11Window& win, const xcb_button_press_event_t& ev, bool pressed);
  void crossing(x11Window& win, const xcb_enter_notify_event_t& ev, EventKind kind);
  void key(x11Window& win, const xcb_key_press_event_t& ev, EventKind kind);
  void embedMessage(const xcb_client_message_event_t& ev);
  void supplyClipboard(x11Window& win, const xcb_selection_request_event_t& ev);
  void receiveClipboard(x11Window& win, const xcb_selection_notify_event_t& ev);
  static void dispatch(x11Window& win, const Event& event);

  std::thread discarder_;
};

class x11Window final : public backend {
 public:
  x11Window(std::unique_ptr<x11Display> display, Window& window, xcb_window_t id, InputMask input, bool passive);
  ~x11Window() override;

  // The X11 backend of an open window.
  static x11Window& of(Window& w) { return static_cast<x11Window&>(*w.backend_); }

  base::Error alert(std::string_view title, std::string_view message) override;
  bool alive() override;
  std::tuple<uint8_t, uint8_t, uint8_t> allocColor(uint8_t red, uint8_t green, uint8_t blue) override;
  double backingScale() override;
  void cancelMenu() override;
  bool capture() override;
  void close() override;
  void focus() override;
  std::pair<Modifiers, uint32_t> modifiers() override;
  uintptr_t native() override;
  std::tuple<std::string, bool, base::Error> openFile(const FileDialog& dialog) override;
  std::pair<std::unique_ptr<Window>, base::Error> openPopup(Window& owner, const PopupOptions& options) override;
  std::pair<int32_t, base::Error> popupMenu(const std::vector<MenuItem>& items, Point at) override;
  base::Error present(const RGBA& image, Rectangle rect) override;
  int32_t pump(int32_t limit) override;
  int32_t pumpReceived(int32_t limit) override;
  void releaseCapture() override;
  void requestClipboardText() override;
  base::Error resize(native::Size size) override;
  base::Error setClipboardText(std::string_view text) override;
  void setCursor(Cursor cursor) override;
  void setInput(InputMask mask) override;
  native::Size size() override;

  // Creates, announces and (in active mode) maps the X window.
  base::Error create(uintptr_t parent, const Options& options);
  uint32_t eventMask() const;
  // A Window or Drawable error marks the window dead and becomes ErrParentGone.
  base::Error childError(base::Error err);
  base::Error setProperty(xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count, const void* data);
  base::Error setTitle(const std::string& title);
  base::Error makeGC();
  base::Error put(xcb_drawable_t drawable, int32_t first, int32_t end);
  base::Error presentBackground();
  // Makes pixmap the window's background, sized, mapped and repainted.
  base::Error showBackground(xcb_pixmap_t pixmap);
  void requestPaste(xcb_atom_t target);
  void discardPaste();
  // Routes up to limit events (and errors) that poll hands out.
  int32_t take(int32_t limit, xcb_generic_event_t* (*poll)(xcb_connection_t*));

  std::unique_ptr<x11Display> d;
  Window& w;
  xcb_window_t id = 0;
  xcb_gcontext_t gc = 0;
  int32_t width = 0;
  int32_t height = 0;
  InputMask input = 0;
  bool dead = false;
  bool passive = false;
  bool popup = false;
  std::vector<Window*> popups;
  std::vector<uint8_t> frame;
  bool frameOK = false;
  xcb_window_t embedder = 0;
  std::string copied;
  xcb_window_t pasteRequestor = 0;
  xcb_atom_t pasteTarget = 0;
};

// The glyph of the standard cursor font for each cursor (none for hidden).
int32_t x11CursorGlyph(Cursor cursor);

}  // namespace tovrak::native

namespace tovrak::native {

// Opens the connection and the child window of parent for w.
std::pair<std::unique_ptr<x11Window>, base::Error> openBackend(Platform platform, uintptr_t parent,
                                                               const Options& options, Window& w);

}  // namespace tovrak::native
