// Opening, checking the parent, resizing and closing the child window under
// the test's own Xvfb.
#include <cstdlib>
#include <string>

#include "tovrak/pkg/ui/native/tests/x11_fixture.h"

namespace tovrak::native {
namespace {

using nativetest::OpenFds;

// A zero side, a zero parent and an unknown platform are all refused before any connection opens,
// so the descriptor count is unchanged. The server is started only so that DISPLAY points
// somewhere.
TEST(Open, RefusesBeforeConnecting) {
  nativetest::StartServer();
  int fds = OpenFds();
  Options o;
  o.Size = {0, 10};
  auto [w, err] = Open(kX11, 0x200001, o);
  EXPECT_FALSE(w);
  EXPECT_EQ(err.Message(), "native: invalid parent or size");
  o.Size = {10, 10};
  std::tie(w, err) = Open(kX11, 0, o);
  EXPECT_EQ(err.Message(), "native: invalid parent or size");
  // The trailing space makes the platform differ from kX11.
  std::tie(w, err) = Open("X11EmbedWindowID ", 0x200001, o);
  EXPECT_TRUE(err == ErrUnsupported());
  EXPECT_EQ(err.Message(), "native: unsupported");
  EXPECT_EQ(OpenFds(), fds);
}

TEST(Open, ConnectionFailureLeavesNothingOpen) {
  std::string display = nativetest::StartServer();
  int fds = OpenFds();
  // An unparsable DISPLAY makes the connection fail inside xcb.
  setenv("DISPLAY", "no display", 1);
  Options o;
  o.Size = {10, 10};
  auto [w, err] = Open(kX11, 0x200001, o);
  // DISPLAY is restored before any expectation, so a failure here does not break the tests that
  // follow.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(w);
  EXPECT_EQ(err.Message(), "xcb: cannot parse the display name (connection error 5)");
  EXPECT_EQ(OpenFds(), fds);
}

TEST_F(X11Test, OpensAMappedEmbeddedChild) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  Options o;
  o.Size = {195, 89};
  o.Title = "Flanger";
  auto w = open(parent, o);
  ASSERT_TRUE(w);
  // Queries from the host only see the child after the window's requests are handled.
  settle(*w);
  xcb_window_t child = host.Child(parent);
  ASSERT_NE(child, 0u);

  xcb_get_geometry_reply_t g = host.Geometry(child);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, 195);
  EXPECT_EQ(g.height, 89);
  EXPECT_EQ(g.border_width, 0);
  EXPECT_EQ(g.depth, 24);
  xcb_get_window_attributes_reply_t a = host.Attributes(child);
  EXPECT_EQ(a._class, XCB_WINDOW_CLASS_INPUT_OUTPUT);
  EXPECT_EQ(a.map_state, XCB_MAP_STATE_VIEWABLE);
  // With no Input bits the child still selects this base set; the table below shows each InputMask
  // adding to it.
  EXPECT_EQ(a.all_event_masks, 0x22A00Cu);

  auto info = host.GetProperty(child, host.Atom("_XEMBED_INFO"));
  EXPECT_EQ(info.type, host.Atom("_XEMBED_INFO"));
  EXPECT_EQ(info.format, 32);
  // _XEMBED_INFO is two 32-bit words.
  ASSERT_EQ(info.value.size(), 8u);
  uint32_t words[2];
  std::memcpy(words, info.value.data(), 8);
  EXPECT_EQ(words[0], 0u);  // version
  EXPECT_EQ(words[1], 1u);  // mapped
  auto name = host.GetProperty(child, XCB_ATOM_WM_NAME);
  EXPECT_EQ(name.type, XCB_ATOM_STRING);
  EXPECT_EQ(name.format, 8);
  EXPECT_EQ(std::string(name.value.begin(), name.value.end()), "Flanger");

  // Hover selects crossing and plain motion, the keyboard key presses and
  // releases.
  const struct {
    InputMask input;
    uint32_t mask;
  } inputs[] = {
      {InputKeyboard, 0x22A00F}, {InputHover, 0x22A07C}, {InputHover | InputKeyboard, 0x22A07F}, {0, 0x22A00C}};
  // Each change is settled before reading, and the final 0 checks that bits are removed as well as
  // added.
  for (const auto& in : inputs) {
    w->SetInput(in.input);
    settle(*w);
    EXPECT_EQ(host.Attributes(child).all_event_masks, in.mask) << int(in.input);
  }

  x11Window& x = x11Window::of(*w);
  // Pins the request-size limit that the present tests' band arithmetic relies on.
  EXPECT_EQ(x.d->maxRows, 262116);  // Xvfb's 65535 units
  EXPECT_EQ(x.d->depth, 24);
  // A depth 24 visual still stores 32 bits per pixel.
  EXPECT_EQ(x.d->visual.BitsPerPixel, 32);
  EXPECT_TRUE(x.d->visual.Fast());
  EXPECT_EQ(x.d->atoms.wmName, XCB_ATOM_WM_NAME);
  EXPECT_EQ(x.d->atoms.embed, host.Atom("_XEMBED"));
  EXPECT_EQ(x.d->atoms.paste, host.Atom("TOVRAK_NATIVE_PASTE"));
  // Active mode loads a keymap; passive mode leaves perCode at 0.
  EXPECT_GT(x.d->keymap.perCode, 0);
}

TEST_F(X11Test, NoTitleNoName) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  auto w = open(parent);
  ASSERT_TRUE(w);
  settle(*w);
  // A property type of 0 means WM_NAME was never set.
  EXPECT_EQ(host.GetProperty(host.Child(parent), XCB_ATOM_WM_NAME).type, 0u);
}

TEST_F(X11Test, SixteenAndThirtyTwoBitParents) {
  struct Case {
    int depth;
    pixfmt::Visual want;
  } cases[] = {
      {16, {16, 16, 32, false, 0xF800, 0x7E0, 0x1F}},
      {32, {32, 32, 32, false, 0xFF0000, 0xFF00, 0xFF}},
  };
  for (const Case& c : cases) {
    auto w = open(host.Parent(c.depth, 400, 300));
    ASSERT_TRUE(w) << c.depth;
    const pixfmt::Visual& v = x11Window::of(*w).d->visual;
    EXPECT_EQ(v.Depth, c.want.Depth);
    EXPECT_EQ(v.BitsPerPixel, c.want.BitsPerPixel);
    EXPECT_EQ(v.ScanlinePad, c.want.ScanlinePad);
    EXPECT_EQ(v.MSBFirst, c.want.MSBFirst);
    EXPECT_EQ(v.Red, c.want.Red);
    EXPECT_EQ(v.Green, c.want.Green);
    EXPECT_EQ(v.Bl, c.want.Bl);
  }
}

// Every refusal has its text and leaves no connection behind.
TEST_F(X11Test, ParentErrorsLeakNothing) {
  // Three bad parents: a destroyed window, an InputOnly window and one with a DirectColor visual.
  xcb_window_t gone = host.Parent(24, 50, 50);
  host.Destroy(gone);
  xcb_window_t inputOnly = xcb_generate_id(host.conn());
  xcb_create_window(host.conn(), 0, inputOnly, host.Screen(0)->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_window_t direct = host.ParentOfClass(XCB_VISUAL_CLASS_DIRECT_COLOR, 50, 50);
  struct Case {
    xcb_window_t parent;
    bool passive;
    const char* want;
  } cases[] = {
      {gone, false, "native: parent window is gone"},
      {gone, true, "native: parent window is gone"},
      {inputOnly, false, "native: X11 parent is not an InputOutput window"},
      {direct, false, "native: X11 visual is not TrueColor"},
      {direct, true, "native: X11 visual is not TrueColor"},
  };
  // Counted after the bad parents are made, so only the Open calls can change it.
  int fds = OpenFds();
  for (const Case& c : cases) {
    Options o;
    o.Size = {20, 20};
    o.X11Passive = c.passive;
    auto [w, err] = Open(kX11, c.parent, o);
    EXPECT_FALSE(w) << c.want;
    EXPECT_EQ(err.Message(), c.want);
    EXPECT_EQ(OpenFds(), fds) << c.want;
  }
  Options o;
  o.Size = {20, 20};
  // The gone error is also the shared ErrParentGone object, not just the same text.
  EXPECT_TRUE(Open(kX11, gone, o).second == ErrParentGone());
}

TEST_F(X11Test, ResizeToTheSameSizeSendsNothing) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  auto w = open(parent);
  ASSERT_TRUE(w);
  x11Window& x = x11Window::of(*w);
  auto img = patternBytes(195, 89);
  ASSERT_FALSE(w->Present(imageOf(img, 195, 89)));
  ASSERT_TRUE(x.frameOK);
  uint32_t before = sequence(x.d->conn);
  EXPECT_FALSE(w->Resize({195, 89}));
  // Only the reading's own +1 shows, so a same-size resize sends no request and keeps the frame
  // valid.
  EXPECT_EQ(sequence(x.d->conn), before + 1);
  EXPECT_TRUE(x.frameOK);

  EXPECT_FALSE(w->Resize({390, 178}));
  // A new size sends one ConfigureWindow; with this reading's +1 and the previous one's, the total
  // reaches before + 3. It also invalidates the frame.
  EXPECT_EQ(sequence(x.d->conn), before + 3);  // one ConfigureWindow
  EXPECT_FALSE(x.frameOK);
  settle(*w);
  xcb_get_geometry_reply_t g = host.Geometry(host.Child(parent));
  EXPECT_EQ(g.width, 390);
  EXPECT_EQ(g.height, 178);

  EXPECT_EQ(w->Resize({0, 89}).Message(), "native: invalid size");
  EXPECT_EQ(w->Resize({195, -1}).Message(), "native: invalid size");
  w->Close();
  // Once closed, ErrClosed is returned even for a valid size.
  EXPECT_TRUE(w->Resize({195, 89}) == ErrClosed());
}

TEST_F(X11Test, CloseTwiceIsSafeAndLeavesNothingOpen) {
  int fds = OpenFds();
  xcb_window_t parent = host.Parent(24, 400, 300);
  auto w = open(parent);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->Alive());
  int disconnects = 0;
  // The hook counts disconnections, so a second Close must not disconnect again.
  seams().disconnected = [&](xcb_connection_t*) { disconnects++; };
  w->Close();
  w->Close();
  // Reset before the counter is checked, so later tests do not call into this lambda.
  seams().disconnected = nullptr;
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(OpenFds(), fds);
  // The destroy reached the server before the connection went.
  EXPECT_EQ(host.Child(parent), 0u);
  EXPECT_FALSE(w->Alive());
  // After Close every call is a no-op with a zero or empty result, and Present returns no error.
  EXPECT_EQ(w->Pump(10), 0);
  EXPECT_FALSE(w->Capture());
  EXPECT_EQ(w->RawModifiers(), 0u);
  EXPECT_FALSE(w->Present(imageOf(patternBytes(2, 2), 2, 2)));
  w->Focus();
  w->ReleaseCapture();
  w->SetInput(3);
}

TEST_F(X11Test, DestroyedParentIsSeenAsGone) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  auto w = open(parent);
  ASSERT_TRUE(w);
  host.Destroy(parent);
  // Alive asks the server, so it sees the loss before any event is pumped.
  EXPECT_FALSE(w->Alive());  // at once: its GetWindowAttributes fails
  w->Pump(100);              // takes the destroy event
  EXPECT_TRUE(x11Window::of(*w).dead);
  EXPECT_TRUE(w->Resize({100, 100}) == ErrParentGone());
  EXPECT_TRUE(w->Present(imageOf(patternBytes(195, 89), 195, 89)) == ErrParentGone());
  int fds = OpenFds();
  w.reset();
  // The connection outlives the parent until the Window is destroyed, which frees its one
  // descriptor.
  EXPECT_EQ(OpenFds(), fds - 1);
}

// A failing CreateGC (forced onto a drawable that does not exist) closes the
// connection once: in active mode through the window's close, in passive
// mode through the failed opening.
TEST_F(X11Test, GraphicsContextFailureClosesTheConnectionOnce) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  int fds = OpenFds();
  int disconnects = 0;
  seams().disconnected = [&](xcb_connection_t*) { disconnects++; };
  // Every CreateGC is sent for this nonexistent drawable, so it fails.
  seams().gcDrawable = [](xcb_drawable_t) -> xcb_drawable_t { return 0x7FFFFF; };
  for (bool passive : {false, true}) {
    disconnects = 0;
    Options o;
    o.Size = {20, 20};
    o.X11Passive = passive;
    auto [w, err] = Open(kX11, parent, o);
    EXPECT_FALSE(w);
    if (passive) {
      EXPECT_TRUE(err == ErrParentGone()) << err.Message();
    } else {
      // rfind at position 0 checks for a prefix: the error names BadDrawable for the failing
      // request.
      EXPECT_EQ(err.Message().rfind("xcb: BadDrawable (error 9) for request 55.0", 0), 0u) << err.Message();
    }
    EXPECT_EQ(disconnects, 1) << "passive " << passive;
    EXPECT_EQ(OpenFds(), fds);
    // Active mode destroyed its window before disconnecting; passive mode
    // leaves it to the server, which takes it with the connection.
    if (!passive) {
      EXPECT_EQ(host.Child(parent), 0u);
    }
  }
  // Restores every seam so later tests create GCs normally.
  seams() = testSeams{};
}

}  // namespace
}  // namespace tovrak::native
