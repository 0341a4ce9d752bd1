// Passive mode: a window that is never pumped, whose connection's events a
// thread of its own discards. Also run under ThreadSanitizer.
#include "tovrak/pkg/ui/native/tests/x11_fixture.h"

namespace tovrak::native {
namespace {

using nativetest::OpenFds;

// Passive mode: nothing mapped until the first frame, which becomes the
// background; closing wakes and joins the event discarder before the
// connection goes.
TEST_F(X11Test, PassiveWindow) {
  int fds = OpenFds();
  xcb_window_t parent = host.Parent(24, 400, 300);
  Options o;
  o.Size = {40, 30};
  o.Title = "passive";
  o.X11Passive = true;
  auto w = open(parent, o);
  ASSERT_TRUE(w);
  host.Sync();
  xcb_window_t child = host.Child(parent);
  EXPECT_EQ(host.Attributes(child).map_state, XCB_MAP_STATE_UNMAPPED);
  EXPECT_EQ(host.Attributes(child).all_event_masks, 0u);
  EXPECT_EQ(x11Window::of(*w).d->keymap.perCode, 0);  // no keymap loaded
  EXPECT_EQ(w->Pump(10), 0);
  EXPECT_FALSE(w->Capture());

  auto img = patternBytes(40, 30);
  ASSERT_FALSE(w->Present(imageOf(img, 40, 30)));
  EXPECT_TRUE(x11Window::of(*w).frameOK);
  host.Sync();
  EXPECT_EQ(host.Attributes(child).map_state, XCB_MAP_STATE_VIEWABLE);
  std::vector<uint8_t> got = host.GetImage(child, 0, 0, 40, 30);
  EXPECT_EQ(got, x11Window::of(*w).frame);
  EXPECT_FALSE(w->Resize({40, 30}));
  EXPECT_TRUE(w->Alive());

  w->Close();
  EXPECT_EQ(OpenFds(), fds);
  EXPECT_EQ(host.Child(parent), 0u);
}

TEST_F(X11Test, PassiveResizeOfADestroyedWindowIsParentGone) {
  xcb_window_t parent = host.Parent(24, 400, 300);
  Options o;
  o.Size = {40, 30};
  o.X11Passive = true;
  auto w = open(parent, o);
  ASSERT_TRUE(w);
  host.Destroy(parent);
  base::Error err = w->Resize({50, 50});
  EXPECT_TRUE(err == ErrParentGone()) << err.Message();
  EXPECT_TRUE(x11Window::of(*w).dead);
  EXPECT_TRUE(w->Present(imageOf(patternBytes(40, 30), 40, 30)) == ErrParentGone());
}

// Closing while events stream in: the discarder is inside the connection
// when it is woken, joined and only then the connection freed.
TEST_F(X11Test, PassiveCloseWhileEventsArrive) {
  xcb_window_t parent = host.Parent(24, 100, 100);
  int fds = OpenFds();
  for (int round = 0; round < 20; round++) {
    Options o;
    o.Size = {10, 10};
    o.X11Passive = true;
    auto w = open(parent, o);
    ASSERT_TRUE(w);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = x11Window::of(*w).id;
    // Sent with no mask, they go to the window's own connection.
    for (int i = 0; i < 50; i++) {
      char buf[32] = {};
      std::memcpy(buf, &m, sizeof m);
      xcb_send_event(host.conn(), 0, m.window, 0, buf);
    }
    xcb_flush(host.conn());
    if (round % 2) host.Sync();
    w->Close();
  }
  EXPECT_EQ(OpenFds(), fds);
}

}  // namespace
}  // namespace tovrak::native
