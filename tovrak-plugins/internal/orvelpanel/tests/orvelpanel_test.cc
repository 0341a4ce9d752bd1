// The panel window under the test's own Xvfb: synthetic input from the
// host's connection comes out of Next as X11-style panel events, in order.
#include "tovrak-plugins/internal/orvelpanel/orvelpanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "tovrak/pkg/ui/native/nativetest/nativetest.h"
#include "tovrak/pkg/ui/native/tests/x11_fixture.h"

namespace tovrak_plugins::orvelpanel {

// The X connection of a panel's native window, whose requests the test counts.
struct PanelTestAccess {
  static xcb_connection_t* conn(Window& panel) { return tovrak::native::x11Window::of(*panel.native).d->conn; }
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << "{kind " << e.Kind << " at " << e.X << "," << e.Y << " button " << e.Button << " state " << e.Modifiers
      << " key " << e.Key << " code " << e.Keycode << " text \"" << e.Text << "\" " << e.HasText << "}";
}

namespace {

using tovrak::native::nativetest::Client;

// A panel event; the fields not named are zero.
Event ev(int kind, int x = 0, int y = 0, int button = 0, unsigned modifiers = 0, uint64_t key = 0) {
  Event e;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Button = button;
  e.Modifiers = modifiers;
  e.Key = key;
  return e;
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = host.Parent(24, 400, 300);
    panel = OpenX11(parent, {195, 89}, "Flanger");
    ASSERT_TRUE(panel);
    host.MoveTo(10, 20);
    drain();
    child = host.Child(parent);
  }

  // Every event Next hands out until it answers false.
  std::vector<Event> drain() {
    std::vector<Event> got;
    for (int i = 0; i < 1000; i++) {
      auto [e, ok] = panel->Next();
      if (!ok) return got;
      got.push_back(e);
    }
    ADD_FAILURE() << "Next never answered false";
    return got;
  }
  // The panel events of drain(), without the -1 answers.
  std::vector<Event> events() {
    std::vector<Event> got;
    for (Event& e : drain()) {
      if (e.Kind != -1) got.push_back(e);
    }
    return got;
  }
  template <class E>
  void send(E e, uint32_t mask = 0) {
    host.Send(child, mask, e);
  }

  Client host;
  xcb_window_t parent = 0;
  xcb_window_t child = 0;
  std::unique_ptr<Window> panel;
};

TEST(OpenX11, FailsWithoutAWindow) {
  Client host;
  EXPECT_FALSE(OpenX11(0, {195, 89}, "x"));
  xcb_window_t gone = host.Parent(24, 10, 10);
  host.Destroy(gone);
  EXPECT_FALSE(OpenX11(gone, {195, 89}, "x"));
  EXPECT_FALSE(OpenX11(host.Parent(24, 10, 10), {0, 89}, "x"));
}

TEST_F(PanelTest, TitleAndMapping) {
  auto name = host.GetProperty(child, XCB_ATOM_WM_NAME);
  EXPECT_EQ(std::string(name.value.begin(), name.value.end()), "Flanger");
  EXPECT_EQ(host.Attributes(child).map_state, XCB_MAP_STATE_VIEWABLE);
  EXPECT_TRUE(panel->Alive());
}

TEST_F(PanelTest, WheelNotchIsAPairFromTheQueue) {
  host.Button(4, true);
  host.Button(4, false);
  auto [press, ok1] = panel->Next();
  EXPECT_TRUE(ok1);
  EXPECT_EQ(press, (ev(Press, 10, 20, 4)));
  auto [release, ok2] = panel->Next();
  EXPECT_TRUE(ok2);
  EXPECT_EQ(release, (ev(Release, 10, 20, 4)));
  // Then the pump takes the X release of button 4, which makes nothing.
  auto [consumed, ok3] = panel->Next();
  EXPECT_TRUE(ok3);
  EXPECT_EQ(consumed, ev(-1));
  EXPECT_FALSE(panel->Next().second);

  // The second half is queued, not pumped: it survives Close.
  host.Button(5, true);
  host.Button(5, false);
  EXPECT_EQ(panel->Next().first.Button, 5);
  panel->Close();
  auto [queued, ok4] = panel->Next();
  EXPECT_TRUE(ok4);
  EXPECT_EQ(queued.Kind, Release);
  EXPECT_EQ(queued.Button, 5);
  EXPECT_FALSE(panel->Next().second);
}

TEST_F(PanelTest, ButtonsAndModifiers) {
  xcb_keycode_t shift = host.Keycode(0xFFE1);
  host.Key(shift, true);
  host.Button(1, true);
  host.MoveTo(11, 21);  // a drag: button motion without input watching
  host.Button(1, false);
  host.Key(shift, false);
  host.Button(3, true);
  host.Button(3, false);
  host.Button(8, true);
  host.Button(8, false);
  std::vector<Event> want = {
      ev(Press, 10, 20, 1, ShiftMask),
      ev(Motion, 11, 21, 0, ShiftMask | 256),
      ev(Release, 11, 21, 1, ShiftMask | 256),
      ev(Press, 11, 21, 3),
      ev(Release, 11, 21, 3, 1024),
      ev(Press, 11, 21, 8),
      ev(Release, 11, 21, 8),
  };
  EXPECT_EQ(events(), want);
}

TEST_F(PanelTest, WatchedInput) {
  panel->WatchInput();
  drain();  // a round trip: the new event mask is in force before the input
  host.MoveTo(30, 40);
  host.MoveTo(300, 200);  // leaves the child
  host.MoveTo(12, 13);
  xcb_keycode_t a = host.Keycode('a');
  host.Key(a, true);
  auto got = events();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], (ev(Motion, 30, 40)));
  EXPECT_EQ(got[1], (ev(Leave, 300, 200)));
  EXPECT_EQ(got[2], (ev(Enter, 12, 13)));
  EXPECT_EQ(got[3], (ev(Motion, 12, 13)));
  EXPECT_EQ(got[4], (ev(KeyDown, 0, 0, 0, 0, 'a')));

  // A key release without physical keys: something was consumed, no event.
  host.Key(a, false);
  auto [e, ok] = panel->Next();
  EXPECT_TRUE(ok);
  EXPECT_EQ(e, ev(-1));
  EXPECT_FALSE(panel->Next().second);
}

// A tick's worth of waiting input costs one round trip to take and one more
// to find nothing left; Next hands it out in arrival order, with an X event
// that made no panel event answered as Kind -1 in its place.
TEST_F(PanelTest, WaitingEventsCostOneRoundTrip) {
  panel->WatchInput();
  drain();
  const xcb_keycode_t a = host.Keycode('a');
  std::vector<Event> want;
  for (int i = 0; i < 100; i++) {
    const int x = 20 + i % 50, y = 30 + i / 50;
    host.MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    want.push_back(ev(Motion, x, y));
    if (i == 40) {
      host.Button(4, true);
      host.Button(4, false);
      want.insert(want.end(), {ev(Press, x, y, 4), ev(Release, x, y, 4), ev(-1)});
    }
    if (i == 70) {
      host.Key(a, true);
      host.Key(a, false);
      want.insert(want.end(), {ev(KeyDown, 0, 0, 0, 0, 'a'), ev(-1)});
    }
  }
  ASSERT_LE(want.size(), 128u) << "one tick's worth";
  xcb_connection_t* conn = PanelTestAccess::conn(*panel);
  const uint32_t before = tovrak::native::sequence(conn);
  const std::vector<Event> got = drain();
  const uint32_t requests = tovrak::native::sequence(conn) - before - 1;
  EXPECT_LE(requests, 2u) << "round trips";
  EXPECT_EQ(got, want);
}

// Hover without keys: the keys go to the host's window below the panel.
TEST_F(PanelTest, WatchedHover) {
  const uint32_t keyPresses = XCB_EVENT_MASK_KEY_PRESS;
  xcb_change_window_attributes(host.conn(), parent, XCB_CW_EVENT_MASK, &keyPresses);
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
  panel->WatchHover();
  drain();
  host.MoveTo(30, 40);
  const xcb_keycode_t a = host.Keycode('a');
  host.Key(a, true);
  host.Key(a, false);
  EXPECT_EQ(events(), std::vector<Event>{ev(Motion, 30, 40)});
  xcb_generic_event_t got = host.NextEvent();
  EXPECT_EQ(got.response_type & 0x7F, XCB_KEY_PRESS);
}

TEST_F(PanelTest, FocusExposeAndDestroy) {
  panel->WatchInput();
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
  host.Sync();
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, host.Screen(0)->root, XCB_CURRENT_TIME);
  host.Sync();
  EXPECT_EQ(events(), (std::vector<Event>{ev(FocusIn), ev(Blur)}));

  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = child;
  m.type = host.Atom("_XEMBED");
  m.data.data32[1] = 2;  // WINDOW_DEACTIVATE
  send(m);
  EXPECT_EQ(events(), std::vector<Event>{ev(Blur)});

  xcb_clear_area(host.conn(), 1, child, 0, 0, 0, 0);
  host.Sync();
  EXPECT_EQ(events(), std::vector<Event>{ev(Expose)});

  host.Destroy(parent);
  EXPECT_FALSE(panel->Alive());
  auto got = events();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), ev(Destroy));
}

TEST_F(PanelTest, DrawAndResize) {
  std::vector<uint8_t> frame(195 * 89 * 4);
  for (size_t i = 0; i < frame.size(); i += 4) {
    frame[i] = static_cast<uint8_t>(i / 4);
    frame[i + 1] = static_cast<uint8_t>(i / 1024);
    frame[i + 2] = 0x40;
  }
  auto shown = [&] {
    std::free(xcb_get_input_focus_reply(host.conn(), xcb_get_input_focus(host.conn()), nullptr));
    // The panel's own round trip (a pump) makes sure its upload is in.
    panel->Next();
    return host.GetImage(child, 0, 0, 195, 89);
  };
  panel->Draw(frame);
  std::vector<uint8_t> first = shown();
  EXPECT_EQ(first[0], 0x40);  // B, G, R, pad
  EXPECT_EQ(first[4 * 7 + 2], 7);

  std::vector<uint8_t> other(frame.size(), 0x11);
  panel->Draw(std::span<const uint8_t>(other).first(other.size() - 1));
  EXPECT_EQ(shown(), first) << "a short buffer draws nothing";

  EXPECT_FALSE(panel->Resize({0, 89}));
  panel->Draw(other);
  EXPECT_EQ(shown()[0], 0x11) << "the old size stays";
  EXPECT_TRUE(panel->Resize({390, 178}));
  panel->Draw(frame);  // short for 390 x 178
  drain();
  EXPECT_EQ(host.Geometry(child).width, 390);
  EXPECT_EQ(host.GetImage(child, 0, 0, 4, 1), std::vector<uint8_t>(16, 0)) << "the resize cleared it";
}

TEST_F(PanelTest, GrabFocusModifiersAndClose) {
  EXPECT_TRUE(panel->Capture());
  panel->EndCapture();
  // Without an embedder only a panel that watches keys takes the focus.
  auto focused = [&] {
    drain();  // a round trip: the panel's request is in
    auto r = xcb_get_input_focus_reply(host.conn(), xcb_get_input_focus(host.conn()), nullptr);
    const xcb_window_t w = r->focus;
    std::free(r);
    return w;
  };
  const xcb_window_t before = focused();
  ASSERT_NE(before, child);
  panel->WatchHover();
  panel->Focus();
  EXPECT_EQ(focused(), before);
  panel->WatchInput();
  panel->Focus();
  EXPECT_EQ(focused(), child);
  xcb_keycode_t shift = host.Keycode(0xFFE1);
  host.Key(shift, true);
  EXPECT_EQ(panel->Modifiers(), ShiftMask);
  host.Key(shift, false);

  panel->Close();
  panel->Close();
  EXPECT_FALSE(panel->Alive());
  EXPECT_FALSE(panel->Capture());
  EXPECT_EQ(panel->Modifiers(), 0u);
  EXPECT_FALSE(panel->Next().second);
  EXPECT_FALSE(panel->Resize({195, 89}));
  panel->Draw(std::vector<uint8_t>(195 * 89 * 4));
  panel->CloseMenu();
  EXPECT_EQ(host.Child(parent), 0u);
}

}  // namespace
}  // namespace tovrak_plugins::orvelpanel
