// Test support for anything that needs an X display: a private Xvfb for the
// test process, and a test's own X connection that plays the host's part
// (parent windows, pixel read-back, synthetic input through XTest).
//
// Never uses a display of the machine: the first use starts Xvfb on a free
// display number and points DISPLAY at it for the rest of the process.
// Failures throw std::runtime_error, which fails the test.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tovrak::native::nativetest {

// Screens of the server, each 1600 x 800: screen 0 at depth 24 (with a
// depth-32 TrueColor visual beside its default), screen 1 at depth 16 (565).
inline constexpr int kScreenWidth = 1600;
inline constexpr int kScreenHeight = 800;

// Starts the server once per process and sets DISPLAY; later calls return
// its display name (":N"). Call it first from the main thread: the server is
// tied to the starting thread's life and stops when the process exits.
const std::string& StartServer();

// Open file descriptors of this process.
int OpenFds();

class Client {
 public:
  // Starts the server if needed and connects to it.
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  xcb_connection_t* conn() const { return conn_; }
  const xcb_screen_t* Screen(int n) const;

  // A mapped InputOutput window at (0, 0) of the root: depth 24 or 32 on
  // screen 0, depth 16 on screen 1.
  xcb_window_t Parent(int depth, uint16_t width, uint16_t height);
  // A mapped window on screen 0 with the first visual of that class at
  // depth 24 (for example DirectColor).
  xcb_window_t ParentOfClass(uint8_t visualClass, uint16_t width, uint16_t height);
  void Destroy(xcb_window_t window);

  // The first child of window; 0 when it has none.
  xcb_window_t Child(xcb_window_t window);
  // A window property as bytes, with its type and format.
  struct Property {
    xcb_atom_t type = 0;
    uint8_t format = 0;
    std::vector<uint8_t> value;
  };
  Property GetProperty(xcb_window_t window, xcb_atom_t property);
  xcb_atom_t Atom(const std::string& name);
  xcb_get_window_attributes_reply_t Attributes(xcb_window_t window);
  xcb_get_geometry_reply_t Geometry(xcb_window_t window);
  // Z-pixmap bytes of a rectangle of a window, rows padded as the server pads.
  std::vector<uint8_t> GetImage(xcb_window_t window, int16_t x, int16_t y, uint16_t width, uint16_t height);

  // Synthetic input, each followed by a round trip: the server has handled
  // it (and queued its events) before the call returns.
  void MoveTo(int16_t rootX, int16_t rootY);
  void Button(uint8_t button, bool press);
  void Key(xcb_keycode_t keycode, bool press);
  // The first key code whose first column carries keysym; 0 when none.
  xcb_keycode_t Keycode(uint32_t keysym);

  // Sends a (possibly synthetic) event record of at most 32 bytes to window
  // with SendEvent, then a round trip.
  template <class E>
  void Send(xcb_window_t window, uint32_t eventMask, const E& event) {
    static_assert(sizeof(E) <= 32);
    char buf[32] = {};
    std::memcpy(buf, &event, sizeof event);
    xcb_send_event(conn_, 0, window, eventMask, buf);
    Sync();
  }
  // The next event this client received (sent before the last round trip),
  // or response type 0 when none; errors are skipped.
  xcb_generic_event_t NextEvent();

  // Waits until the server has handled everything this client sent.
  void Sync();

 private:
  xcb_window_t makeParent(int screen, uint8_t depth, xcb_visualid_t visual, uint16_t width, uint16_t height);
  void fake(uint8_t type, uint8_t detail, int16_t x, int16_t y);

  xcb_connection_t* conn_ = nullptr;
};

}  // namespace tovrak::native::nativetest
