// Opening, resizing, liveness and closing of the X11 child window.
#include "tovrak/pkg/ui/native/x11.h"

#include <sys/socket.h>

#include <cstdlib>

#include "base/format.h"

namespace tovrak::native {

namespace {

// Only this platform name is accepted; openBackend answers any other with ErrUnsupported before it
// touches the display.
constexpr std::string_view kX11Platform = "X11EmbedWindowID";

// These are the events every ordinary (non-popup) active window gets: clicks, motion while a
// button is held, exposure, structure changes (unmap, destroy) and focus changes. Hover and key
// bits are added on top by eventMask.
constexpr uint32_t x11BaseEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                   XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_EXPOSURE |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
// What each bit of the input mask adds: a window that wants no keys leaves
// them to the windows below it (the host's).
constexpr uint32_t x11HoverEvents =
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_POINTER_MOTION;
constexpr uint32_t x11KeyEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
// A popup gets a fixed set that ignores the input mask and has neither structure nor focus events.
constexpr uint32_t x11PopupEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE;
// The masks are pinned to fixed values, so any edit to one of them shows up at compile time.
static_assert(x11BaseEvents == 0x22A00C && x11HoverEvents == 0x70 && x11KeyEvents == 0x3 && x11PopupEvents == 0x804F &&
              x11SizeMask == 12);

base::Error simpleError(const char* text) { return base::Error::New(text); }

// The table is indexed by core protocol error code, so an error code past its end (an extension's
// error, for example) is named "unknown error".
const char* protocolErrorName(uint8_t code) {
  static constexpr const char* names[] = {
      "Success", "BadRequest", "BadValue",  "BadWindow",   "BadPixmap", "BadAtom",   "BadCursor",
      "BadFont", "BadMatch",   "BadDrawable", "BadAccess", "BadAlloc",  "BadColormap", "BadGContext",
      "BadIDChoice", "BadName", "BadLength", "BadImplementation"};
  return code < std::size(names) ? names[code] : "unknown error";
}

// Turns the code from xcb_connection_has_error into text; any code not listed, including 0, falls
// to the default.
const char* connectionErrorText(int code) {
  switch (code) {
    case XCB_CONN_ERROR: return "socket, pipe or stream error";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "extension not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "request length exceeded";
    case XCB_CONN_CLOSED_PARSE_ERR: return "cannot parse the display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "no such screen";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "file descriptor passing failed";
    default: return "connection failed";
  }
}

// The numeric code is kept next to the text, so a code that reaches the default case can still be
// told apart.
base::Error connectionError(xcb_connection_t* conn) {
  int code = xcb_connection_has_error(conn);
  return base::Errorf("xcb: %s (connection error %d)", connectionErrorText(code), code);
}

}  // namespace

// For example, Code 3 gives "xcb: BadWindow (error 3) ...", because names[3] is "BadWindow".
std::string protocolError::Message() const {
  return base::Sprintf("xcb: %s (error %d) for request %d.%d on resource 0x%x", protocolErrorName(Code), Code, Major,
                       Minor, Resource);
}

// Only the error code is compared, so errors that differ in request or resource still match,
// provided their code is the same.
bool protocolError::Matches(const base::ErrorNode& target) const {
  auto* t = dynamic_cast<const protocolError*>(&target);
  return t != nullptr && t->Code == Code;
}

// Blocks until the server has handled the checked request; a null error from xcb_request_check
// becomes the empty Error.
base::Error check(xcb_connection_t* conn, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* e = xcb_request_check(conn, cookie);
  return e ? x11Error(conn, e) : base::Error();
}

// xcb_generate_id returns all ones when it cannot hand out an ID, and that case is turned into the
// connection's failure.
std::pair<uint32_t, base::Error> newID(xcb_connection_t* conn) {
  uint32_t id = xcb_generate_id(conn);
  if (id == UINT32_MAX) return {0, connectionError(conn)};
  return {id, base::Error()};
}

// The reply is read only to wait for it and is then freed; if the request fails, the reply is null
// and std::free does nothing.
void roundTrip(xcb_connection_t* conn) { std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)); }

// The protocolError copies the four fields it needs out of e, so e can be freed straight away.
base::Error x11Error(xcb_connection_t* conn, xcb_generic_error_t* e) {
  if (!e) return connectionError(conn);
  base::Error err(std::make_shared<protocolError>(*e));
  std::free(e);
  return err;
}

// This is a function-local static, so every caller shares one set of hooks.
testSeams& seams() {
  static testSeams s;
  return s;
}

const base::Error& ErrUnsupported() {
  static const base::Error e = base::Error::New("native: unsupported");
  return e;
}

const base::Error& ErrParentGone() {
  static const base::Error e = base::Error::New("native: parent window is gone");
  return e;
}

const base::Error& ErrClosed() {
  static const base::Error e = base::Error::New("native: window closed");
  return e;
}

// For CursorHidden, the break leads to -1, which means no glyph.
int32_t x11CursorGlyph(Cursor cursor) {
  switch (cursor) {
    case CursorArrow: return 68;
    case CursorHand: return 60;
    case CursorIBeam: return 152;
    case CursorResizeH: return 108;
    case CursorResizeV: return 116;
    case CursorCrosshair: return 34;
    case CursorHidden: break;
  }
  return -1;
}

// ---- x11Display ----

x11Display::x11Display(xcb_connection_t* c, bool passive) : conn(c) {
  // A passive window asks for no events (eventMask returns 0), but errors and other traffic still
  // reach the queue; this thread empties it so that it cannot grow.
  if (passive) {
    // Drops every event and error until the connection reports closed.
    discarder_ = std::thread([c] {
      while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) std::free(ev);
    });
  }
}

// disconnect does nothing for a connection already closed, so destroying the display after close
// is harmless.
x11Display::~x11Display() { disconnect(); }

// A null conn marks a display that is already disconnected, which makes a second call return at
// once.
void x11Display::disconnect() {
  if (!conn) return;
  if (discarder_.joinable()) {
    // Freeing the connection under a thread still waiting on it would pull
    // the memory from beneath it: end the wait by closing the socket, which
    // the library reads as the connection failing.
    ::shutdown(xcb_get_file_descriptor(conn), SHUT_RDWR);
    // Joining here means the thread has left xcb_wait_for_event before the connection memory goes
    // away.
    discarder_.join();
  }
  // conn is cleared before xcb_disconnect, so nothing on this display can reach the freed
  // connection; the seam gets only the old pointer value.
  xcb_connection_t* c = conn;
  conn = nullptr;
  xcb_disconnect(c);
  if (seams().disconnected) seams().disconnected(c);
}

// The order of checks is: the parent's attributes, its geometry, its class, its screen, its
// visual, then the keymap (active mode only) and the atoms. The ID is only generated here; the
// window itself is made later, in x11Window::create.
base::Error x11Display::openChild(uintptr_t parent, const Options& options, xcb_window_t& id) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  auto window = static_cast<xcb_window_t>(parent);
  auto [attrs, aerr] = await(conn, xcb_get_window_attributes_reply, xcb_get_window_attributes(conn, window));
  // If either query fails, with a protocol or a connection error, the parent is taken to be gone.
  if (aerr) return ErrParentGone();
  auto [geom, gerr] = await(conn, xcb_get_geometry_reply, xcb_get_geometry(conn, window));
  if (gerr) return ErrParentGone();
  // A child that draws cannot be placed inside an InputOnly parent, so the parent must be
  // InputOutput.
  if (attrs->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
    return simpleError("native: X11 parent is not an InputOutput window");
  }
  // screen is reset to null first, so an earlier search cannot leave a stale match behind.
  screen = nullptr;
  for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
    if (it.data->root == geom->root) {
      screen = it.data;
      break;
    }
  }
  if (!screen) return simpleError("native: X11 parent's screen not found");
  // The child uses the parent's visual and depth, which is why they must be found in the screen's
  // lists.
  if (base::Error err = findVisual(setup, attrs->visual, geom->depth)) return err;
  colormap = attrs->colormap;
  // maximum_request_length counts 4-byte units, and 24 bytes are taken off for the PutImage
  // request header. For example, 65535 units give 262140 - 24 = 262116 bytes.
  maxRows = static_cast<int64_t>(setup->maximum_request_length) * 4 - 24;
  // A passive window receives no key events, so it has no need for a keymap.
  if (!options.X11Passive) {
    if (base::Error err = loadKeymap(setup)) return err;
  }
  internAtoms();
  auto [newId, ierr] = newID(conn);
  if (ierr) return ierr;
  id = newId;
  return {};
}

// Searches the screen's allowed depths for parentDepth and then for the visual with that ID; a
// match that is not TrueColor is refused right away. Pixel size and scanline padding come from the
// setup's pixmap formats.
base::Error x11Display::findVisual(const xcb_setup_t* setup, xcb_visualid_t id, uint8_t parentDepth) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != parentDepth) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != id) continue;
      if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return simpleError("native: X11 visual is not TrueColor");
      // The visual is reset first, so no field from an earlier lookup survives.
      visual = pixfmt::Visual{};
      visual.Depth = parentDepth;
      visual.Red = v.data->red_mask;
      visual.Green = v.data->green_mask;
      visual.Bl = v.data->blue_mask;
      visual.MSBFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
      visualID = id;
      depth = parentDepth;
      for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == parentDepth) {  // the last one listed wins
          visual.BitsPerPixel = f.data->bits_per_pixel;
          visual.ScanlinePad = f.data->scanline_pad;
        }
      }
      // BitsPerPixel stays 0 when no pixmap format exists for the depth.
      if (visual.BitsPerPixel == 0) return simpleError("native: X11 depth has no pixmap format");
      return {};
    }
  }
  return simpleError("native: X11 parent visual not found");
}

// Each atom whose intern fails is left as 0, and that is not reported as an error.
void x11Display::internAtoms() {
  static constexpr std::string_view names[] = {"_XEMBED", "_XEMBED_INFO", "CLIPBOARD",
                                               "UTF8_STRING", "TARGETS", "TOVRAK_NATIVE_PASTE"};
  xcb_atom_t* slots[] = {&atoms.embed, &atoms.embedInfo, &atoms.clipboard, &atoms.utf8, &atoms.targets, &atoms.paste};
  // All six go out before the first reply is read: one round trip.
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (size_t i = 0; i < std::size(names); i++) {
    cookies[i] = xcb_intern_atom(conn, 0, static_cast<uint16_t>(names[i].size()), names[i].data());
  }
  for (size_t i = 0; i < std::size(names); i++) {
    auto [r, err] = await(conn, xcb_intern_atom_reply, cookies[i]);
    *slots[i] = err ? 0 : r->atom;
  }
  // WM_NAME is a predefined atom and needs no InternAtom request.
  atoms.wmName = XCB_ATOM_WM_NAME;
}

base::Error x11Display::loadKeymap(const xcb_setup_t* setup) {
  // This is the number of keycodes in the server's range, counting both ends. For example, min 8
  // and max 255 give 248.
  uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_cookie_t kc = xcb_get_keyboard_mapping(conn, setup->min_keycode, count);
  auto [km, kerr] = await(conn, xcb_get_keyboard_mapping_reply, kc);
  if (kerr) return kerr;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(km.get());
  int n = xcb_get_keyboard_mapping_keysyms_length(km.get());
  // The keymap is replaced only once the keyboard mapping has arrived, so a failed first request
  // leaves the old map as it was.
  keymap = x11Keymap{};
  keymap.minKeycode = setup->min_keycode;
  keymap.perCode = km->keysyms_per_keycode;
  // The list holds perCode keysyms for each keycode, stored one keycode after another.
  keymap.syms.assign(syms, syms + n);
  auto [mm, merr] = await(conn, xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(conn));
  if (merr) return merr;
  const xcb_keycode_t* rows = xcb_get_modifier_mapping_keycodes(mm.get());
  // The modifier mapping has keycodes_per_modifier keycodes for each modifier, in one flat list.
  keymap.setModifiers(std::span<const uint8_t>(rows, static_cast<size_t>(xcb_get_modifier_mapping_keycodes_length(mm.get()))),
                      mm->keycodes_per_modifier);
  return {};
}

// ---- x11Window ----

x11Window::x11Window(std::unique_ptr<x11Display> display, Window& window, xcb_window_t xid, InputMask in, bool pas)
    : d(std::move(display)), w(window), id(xid), input(in), passive(pas) {}

x11Window::~x11Window() = default;

// The window must exist before its title, its _XEMBED_INFO property and its GC can be set, which
// explains the order here. Registering the window in d->windows lets handle route its events.
base::Error x11Window::create(uintptr_t parent, const Options& options) {
  // eventMask reads passive, popup and input, all of which the constructor has already set.
  uint32_t values[] = {0, 0, eventMask()};  // background pixel, border pixel, event mask
  xcb_void_cookie_t c = xcb_create_window_checked(
      d->conn, XCB_COPY_FROM_PARENT, id, static_cast<xcb_window_t>(parent), 0, 0,
      static_cast<uint16_t>(options.Size.Width), static_cast<uint16_t>(options.Size.Height), 0,
      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
  // Any error from CreateWindow is reported as the parent being gone; the error's code is not
  // looked at.
  if (check(d->conn, c)) return ErrParentGone();
  d->windows[id] = this;
  if (!options.Title.empty()) {
    if (base::Error err = setTitle(options.Title)) return err;
  }
  uint32_t info[] = {0, 1};  // version 0, flags: mapped
  if (base::Error err = setProperty(d->atoms.embedInfo, d->atoms.embedInfo, 32, 2, info)) return err;
  // When the GC fails, a passive window turns a Window or Drawable error into ErrParentGone. An
  // active window closes itself, destroying the window and disconnecting, before it returns the
  // error.
  if (base::Error err = makeGC()) {
    if (passive) return childError(err);
    close();
    return err;
  }
  // The size is recorded only after every step has succeeded.
  width = options.Size.Width;
  height = options.Size.Height;
  // A passive window is never mapped here.
  if (!passive) {
    xcb_map_window(d->conn, id);
    xcb_flush(d->conn);
  }
  return {};
}

// For example, input = InputHover | InputKeyboard gives base | hover | key; input = 0 gives only
// the base mask.
uint32_t x11Window::eventMask() const {
  if (passive) return 0;
  if (popup) return x11PopupEvents;
  uint32_t mask = x11BaseEvents;
  if (input & InputHover) mask |= x11HoverEvents;
  if (input & InputKeyboard) mask |= x11KeyEvents;
  return mask;
}

base::Error x11Window::childError(base::Error err) {
  auto* p = err.As<protocolError>();
  // The XCB_WINDOW and XCB_DRAWABLE constants share their values with the BadWindow and
  // BadDrawable error codes. Once dead is set, later resize calls fail and setInput sends nothing.
  if (p && (p->Code == XCB_WINDOW || p->Code == XCB_DRAWABLE)) {
    dead = true;
    return ErrParentGone();
  }
  return err;
}

base::Error x11Window::setProperty(xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count,
                                   const void* data) {
  // In active mode the request is sent unchecked and the function returns at once. An error then
  // arrives later through take, where it is dropped.
  if (!passive) {
    xcb_change_property(d->conn, XCB_PROP_MODE_REPLACE, id, property, type, format, count, data);
    return {};
  }
  // In passive mode each change waits for the server's verdict.
  return childError(
      check(d->conn, xcb_change_property_checked(d->conn, XCB_PROP_MODE_REPLACE, id, property, type, format, count,
                                                 data)));
}

base::Error x11Window::setTitle(const std::string& title) {
  // The title bytes are written as they are, in an 8-bit STRING property, with no conversion.
  return setProperty(d->atoms.wmName, XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()), title.data());
}

// The gc ID is stored even if CreateGC fails. With GraphicsExposures off, copies made with this GC
// produce no GraphicsExpose or NoExpose events.
base::Error x11Window::makeGC() {
  auto [gid, err] = newID(d->conn);
  if (err) return err;
  gc = gid;
  xcb_drawable_t drawable = seams().gcDrawable ? seams().gcDrawable(id) : id;
  uint32_t noExposures = 0;
  return check(d->conn, xcb_create_gc_checked(d->conn, gc, drawable, XCB_GC_GRAPHICS_EXPOSURES, &noExposures));
}

void x11Window::setInput(InputMask mask) {
  // A passive window keeps its zero mask. A dead window remembers the new mask but sends nothing.
  if (passive) return;
  input = mask;
  if (dead) return;
  uint32_t m = eventMask();
  xcb_change_window_attributes(d->conn, id, XCB_CW_EVENT_MASK, &m);
  xcb_flush(d->conn);
}

base::Error x11Window::resize(native::Size s) {
  if (dead) return ErrParentGone();
  // A passive window is probed on every call, which costs a round trip; if the window has
  // vanished, the result is ErrParentGone through childError.
  if (passive) {
    auto [attrs, err] = await(d->conn, xcb_get_window_attributes_reply, xcb_get_window_attributes(d->conn, id));
    if (err) return childError(err);
  }
  if (s.Width == width && s.Height == height) return {};
  width = s.Width;
  height = s.Height;
  // The saved frame no longer fits the new size, so Expose stops repainting it until it is valid
  // again.
  frameOK = false;
  // A passive window is not reconfigured here; only the recorded size changes.
  if (!passive) {
    uint32_t values[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(d->conn, id, x11SizeMask, values);
    xcb_flush(d->conn);
  }
  return {};
}

// Any failure, whether a protocol or a connection error, counts as not alive, but dead is not set
// by this check.
bool x11Window::alive() {
  if (dead) return false;
  auto [attrs, err] = await(d->conn, xcb_get_window_attributes_reply, xcb_get_window_attributes(d->conn, id));
  return !err;
}

void x11Window::close() {
  // The loop works on a copy, so any change that the Close calls make to popups does not disturb
  // it.
  for (Window* p : std::vector<Window*>(popups)) p->Close();
  if (!dead) {
    // A passive close waits for the checked destroy and ignores its result. An active close sends
    // the destroy and then waits one round trip, so the server has handled it before the
    // connection closes.
    if (passive) {
      (void)check(d->conn, xcb_destroy_window_checked(d->conn, id));
    } else {
      xcb_destroy_window(d->conn, id);
      roundTrip(d->conn);
    }
  }
  // A second close skips the destroy and finds the display already disconnected.
  dead = true;
  d->disconnect();
}

// Nothing in this system uses the operations below.
base::Error x11Window::alert(std::string_view, std::string_view) { return ErrUnsupported(); }
// The colour is returned unchanged.
std::tuple<uint8_t, uint8_t, uint8_t> x11Window::allocColor(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }
double x11Window::backingScale() { return 1; }
void x11Window::cancelMenu() {}
// The X window ID doubles as the native handle.
uintptr_t x11Window::native() { return id; }
std::tuple<std::string, bool, base::Error> x11Window::openFile(const FileDialog&) {
  return {std::string(), false, ErrUnsupported()};
}
std::pair<std::unique_ptr<Window>, base::Error> x11Window::openPopup(Window&, const PopupOptions&) {
  return {nullptr, ErrUnsupported()};
}
std::pair<int32_t, base::Error> x11Window::popupMenu(const std::vector<MenuItem>&, Point) {
  return {-1, ErrUnsupported()};
}
void x11Window::requestClipboardText() {}
base::Error x11Window::setClipboardText(std::string_view) { return ErrUnsupported(); }
void x11Window::setCursor(Cursor) {}
// This is the size last recorded by create or resize, not the size asked from the server.
native::Size x11Window::size() { return {width, height}; }

std::pair<std::unique_ptr<x11Window>, base::Error> openBackend(Platform platform, uintptr_t parent,
                                                               const Options& options, Window& w) {
  if (platform != kX11Platform) return {nullptr, ErrUnsupported()};
  // A null display name makes xcb use the DISPLAY environment variable. xcb_connect returns a
  // connection object even when it fails, and that object still has to be disconnected.
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn)) {
    base::Error err = connectionError(conn);
    xcb_disconnect(conn);
    if (seams().disconnected) seams().disconnected(conn);
    return {nullptr, err};
  }
  // From here on the display owns the connection, so an early return from openChild disconnects it
  // through the display's destructor.
  auto display = std::make_unique<x11Display>(conn, options.X11Passive);
  xcb_window_t id = 0;
  if (base::Error err = display->openChild(parent, options, id)) return {nullptr, err};
  auto win = std::make_unique<x11Window>(std::move(display), w, id, options.Input, options.X11Passive);
  // On failure the window takes its connection with it, closed once.
  if (base::Error err = win->create(parent, options)) return {nullptr, err};
  return {std::move(win), base::Error()};
}

// ---- Window ----

std::pair<std::unique_ptr<Window>, base::Error> Open(Platform platform, uintptr_t parent, const Options& options) {
  // The size must be at least 1×1, and parent 0 is refused.
  if (parent == 0 || options.Size.Width <= 0 || options.Size.Height <= 0) {
    return {nullptr, simpleError("native: invalid parent or size")};
  }
  // The Window is made first because the backend keeps a reference to it.
  std::unique_ptr<Window> w(new Window(options.Handler));
  auto [b, err] = openBackend(platform, parent, options, *w);
  // On failure, w is destroyed here. Its Close finds backend_ null and has nothing to close.
  if (err) return {nullptr, err};
  w->backend_ = std::move(b);
  return {std::move(w), base::Error()};
}

Window::~Window() { Close(); }

base::Error Window::Resize(native::Size size) {
  // Resizing a closed window is an error, whereas Present on a closed window quietly returns no
  // error.
  if (closed_) return ErrClosed();
  if (size.Width <= 0 || size.Height <= 0) return simpleError("native: invalid size");
  return backend_->resize(size);
}

// closed_ is set before the backend closes, so a later Close returns at once, and dispatch drops
// any event raised while the backend shuts down.
void Window::Close() {
  if (closed_) return;
  closed_ = true;
  if (backend_) backend_->close();
}

base::Error Window::Present(const RGBA& image) {
  if (closed_) return {};
  return backend_->present(image, image.Bounds());
}

// Both pumps report 0 events once the window is closed.
int32_t Window::Pump(int32_t limit) { return closed_ ? 0 : backend_->pump(limit); }
int32_t Window::PumpReceived(int32_t limit) { return closed_ ? 0 : backend_->pumpReceived(limit); }
bool Window::Alive() { return !closed_ && backend_->alive(); }
bool Window::Capture() { return !closed_ && backend_->capture(); }
void Window::ReleaseCapture() {
  if (!closed_) backend_->releaseCapture();
}
void Window::Focus() {
  if (!closed_) backend_->focus();
}
// The second element is the raw X state mask, which includes the pointer button bits.
uint32_t Window::RawModifiers() { return closed_ ? 0 : backend_->modifiers().second; }
void Window::SetInput(InputMask mask) {
  if (!closed_) backend_->setInput(mask);
}

void Window::dispatch(const Event& event) {
  // The handler's return value is ignored.
  if (!closed_ && handler_) (void)handler_(*this, event);
}

}  // namespace tovrak::native
