// Input through the child window: synthetic input from the host's XTest
// connection (or events it sends), pumped and translated in order.
#include <vector>

#include "tovrak/pkg/ui/native/tests/x11_fixture.h"

namespace tovrak::native {
namespace {

// For Latin-1 characters the X keysym equals the character code.
constexpr uint32_t kXK_a = 'a';
constexpr uint32_t kXK_Shift_L = 0xFFE1;
constexpr uint32_t kXK_Control_L = 0xFFE3;
constexpr uint32_t kXK_F5 = 0xFFC2;

// Each test gets a 195x89 window embedded in a 400x300 depth-24 host parent, with a handler that
// records every event for take.
class EventsTest : public X11Test {
 protected:
  void SetUp() override {
    parent = host.Parent(24, 400, 300);
    Options o;
    o.Size = {195, 89};
    // Events pile up in events until take swaps them out.
    o.Handler = [this](Window&, Event e) {
      events.push_back(e);
      return true;
    };
    w = open(parent, o);
    ASSERT_TRUE(w);
    settle(*w);
    // The embedded window is taken as the parent's first child, found through QueryTree.
    child = host.Child(parent);
    // Draining the mapping's Expose here leaves each test with an empty list.
    ASSERT_EQ(kinds(), std::vector<EventKind>{EventExpose}) << "from the mapping";
  }

  // Pumps everything pending and hands out what the handler saw.
  std::vector<Event> take() {
    // 1000 is a limit far above what any test here queues.
    w->Pump(1000);
    std::vector<Event> got;
    // The swap leaves events empty for the next call.
    got.swap(events);
    return got;
  }
  std::vector<EventKind> kinds() {
    std::vector<EventKind> k;
    for (const Event& e : take()) k.push_back(e.Kind);
    return k;
  }

  // An event record sent by the host to the child.
  template <class E>
  void send(E e, uint32_t mask = 0) {
    host.Send(child, mask, e);
  }
  // The event field names the child, as a real focus change on it would; mode defaults to Normal.
  xcb_focus_in_event_t focusEvent(uint8_t type, uint8_t detail, uint8_t mode = XCB_NOTIFY_MODE_NORMAL) {
    xcb_focus_in_event_t f{};
    f.response_type = type;
    f.detail = detail;
    f.event = child;
    f.mode = mode;
    return f;
  }
  // data32[1] carries the XEmbed message code and data32[3] the word that EMBEDDED_NOTIFY uses for
  // the embedder; tests pass a format other than 32 to check that the message is rejected.
  xcb_client_message_event_t embed(uint32_t message, uint32_t word3 = 0, uint8_t format = 32) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = format;
    m.window = child;
    m.type = host.Atom("_XEMBED");
    m.data.data32[1] = message;
    m.data.data32[3] = word3;
    return m;
  }

  // The next event the host received once everything the window's
  // connection sent is in; it must be of that type.
  template <class E>
  E hostGot(uint8_t type) {
    // settle sends out what the window's connection queued; host.Sync then ensures that the host
    // has read what followed, so NextEvent misses nothing.
    settle(*w);
    host.Sync();
    xcb_generic_event_t ev = host.NextEvent();
    // & 0x7F drops the high bit that marks an event delivered through SendEvent.
    EXPECT_EQ(ev.response_type & 0x7F, type);
    E e;
    // Reinterprets the 32-byte generic record as the specific type; E must fit in it.
    std::memcpy(&e, &ev, sizeof e);
    return e;
  }

  xcb_window_t parent = 0;
  xcb_window_t child = 0;
  std::unique_ptr<Window> w;
  std::vector<Event> events;
};

TEST_F(EventsTest, PointerButtonsAndWheel) {
  // Hover selects motion and crossing events; without it only button events arrive, as the next
  // test shows.
  w->SetInput(InputHover);
  settle(*w);
  // The child and the parent both sit at the root's origin, so root (10, 20) is also (10, 20) in
  // the child.
  host.MoveTo(10, 20);
  std::vector<Event> got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Kind, EventPointerEnter);
  EXPECT_EQ(got[1].Kind, EventPointerMove);
  EXPECT_EQ(got[1].X, 10);
  EXPECT_EQ(got[1].Y, 20);
  EXPECT_EQ(got[1].Clicks, 0);

  host.Button(1, true);
  host.MoveTo(12, 21);
  host.Button(1, false);
  got = take();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Kind, EventPointerDown);
  EXPECT_EQ(got[0].Button, ButtonLeft);
  EXPECT_EQ(got[0].Buttons, 0) << "as before the press";
  EXPECT_EQ(got[0].RawButton, 1u);
  EXPECT_EQ(got[0].Clicks, 1);
  EXPECT_EQ(got[1].Kind, EventPointerMove);
  EXPECT_EQ(got[1].Buttons, 2);  // the left bit
  // 256 is the X state bit for button 1, held during this motion.
  EXPECT_EQ(got[1].RawState, 256u);
  EXPECT_EQ(got[2].Kind, EventPointerUp);
  EXPECT_EQ(got[2].Buttons, 2);
  EXPECT_EQ(got[2].X, 12);

  // Buttons 4 to 7 are wheel steps: 4 gives WheelY +1, 5 gives -1, 6 gives WheelX -1, 7 gives +1.
  // Buttons 8 and 9 map to X1 and X2; 10 has no named button but still reports RawButton.
  struct Case {
    uint8_t button;
    EventKind kind;  // of the press; wheel releases make nothing
    native::Button want;
    double wheelX, wheelY;
  } cases[] = {
      {4, EventWheel, ButtonNone, 0, 1},      {5, EventWheel, ButtonNone, 0, -1},
      {6, EventWheel, ButtonNone, -1, 0},     {7, EventWheel, ButtonNone, 1, 0},
      {2, EventPointerDown, ButtonMiddle, 0, 0}, {3, EventPointerDown, ButtonRight, 0, 0},
      {8, EventPointerDown, ButtonX1, 0, 0},  {9, EventPointerDown, ButtonX2, 0, 0},
      {10, EventPointerDown, ButtonNone, 0, 0},
  };
  for (const Case& c : cases) {
    host.Button(c.button, true);
    host.Button(c.button, false);
    got = take();
    bool wheel = c.kind == EventWheel;
    // A wheel press gives one event and its release none; every other button gives a down and an
    // up.
    ASSERT_EQ(got.size(), wheel ? 1u : 2u) << int(c.button);
    EXPECT_EQ(got[0].Kind, c.kind) << int(c.button);
    EXPECT_EQ(got[0].Button, c.want) << int(c.button);
    EXPECT_EQ(got[0].RawButton, c.button);
    EXPECT_EQ(got[0].WheelX, c.wheelX) << int(c.button);
    EXPECT_EQ(got[0].WheelY, c.wheelY) << int(c.button);
    EXPECT_EQ(got[0].Clicks, 1);
    if (!wheel) {
      EXPECT_EQ(got[1].Kind, EventPointerUp);
      EXPECT_EQ(got[1].Button, c.want);
    }
  }

  host.MoveTo(300, 200);  // out of the child, still in the parent
  EXPECT_EQ(kinds(), std::vector<EventKind>{EventPointerLeave});
}

TEST_F(EventsTest, WithoutInputOnlyButtonsReach) {
  // Without SetInput no motion is reported until a button is held.
  host.MoveTo(10, 20);
  host.MoveTo(11, 20);
  EXPECT_TRUE(take().empty());
  host.Button(1, true);
  host.MoveTo(12, 20);  // button motion is always selected
  host.Button(1, false);
  EXPECT_EQ(kinds(), (std::vector<EventKind>{EventPointerDown, EventPointerMove, EventPointerUp}));
}

TEST_F(EventsTest, KeysWithModifiers) {
  w->SetInput(InputKeyboard);
  settle(*w);
  host.MoveTo(10, 10);  // the focus follows the pointer
  // Discards the crossing and focus events caused by the move.
  take();
  xcb_keycode_t a = host.Keycode(kXK_a), shift = host.Keycode(kXK_Shift_L), ctrl = host.Keycode(kXK_Control_L),
                f5 = host.Keycode(kXK_F5);
  // A keycode of 0 means the server's map has no key for that keysym, so the test cannot go on.
  ASSERT_TRUE(a && shift && ctrl && f5);

  // Presses a alone, then Shift+a, then Ctrl with Shift held. Ctrl and Shift are released before
  // a, so the last up of a carries no modifiers and stays lowercase.
  host.Key(a, true);
  host.Key(a, false);
  host.Key(shift, true);
  host.Key(a, true);
  host.Key(a, false);
  host.Key(ctrl, true);
  host.Key(a, true);
  host.Key(ctrl, false);
  host.Key(shift, false);
  host.Key(a, false);
  host.Key(f5, true);
  std::vector<Event> got;
  for (const Event& e : take()) {
    // The modifier keys' own events are dropped so that only a and F5 are compared against want.
    if (e.X11Keycode() == a || e.X11Keycode() == f5) got.push_back(e);
  }
  // Rows follow the key order above; with Control held the rune is 0 while the keysym stays 'A'.
  struct Want {
    EventKind kind;
    uint32_t keysym;
    int32_t rune;
    Modifiers mods;
  } want[] = {
      {EventKeyDown, 'a', 'a', 0},
      {EventKeyUp, 'a', 'a', 0},
      {EventKeyDown, 'A', 'A', ModShift},
      {EventKeyUp, 'A', 'A', ModShift},
      {EventKeyDown, 'A', 0, ModShift | ModControl},
      {EventKeyUp, 'a', 'a', 0},
      {EventKeyDown, kXK_F5, 0, 0},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].Kind, want[i].kind) << i;
    EXPECT_EQ(got[i].RawKey, want[i].keysym) << i;
    EXPECT_EQ(got[i].Rune, want[i].rune) << i;
    EXPECT_EQ(got[i].Mods, want[i].mods) << i;
    EXPECT_EQ(got[i].X, 0) << i;
  }
  EXPECT_EQ(got[0].Key, KeyNone);
  EXPECT_EQ(got[6].Key, KeyF5);
  // 5 is Shift (1) plus Control (4) in the X state of the press made with both held.
  EXPECT_EQ(got[4].RawState, 5u);
  // Releases F5 so that the key is not left down.
  host.Key(f5, false);
}

TEST_F(EventsTest, ModifierQueryAndKeymapReload) {
  xcb_keycode_t shift = host.Keycode(kXK_Shift_L);
  host.Key(shift, true);
  // The answer comes right after the key, with no pump in between.
  EXPECT_EQ(w->RawModifiers(), 1u);
  host.Key(shift, false);
  EXPECT_EQ(w->RawModifiers(), 0u);

  // A keyboard mapping change reaches every client as MappingNotify.
  const xcb_setup_t* setup = xcb_get_setup(host.conn());
  // Only the last keycode is rewritten, so the keys that the other tests use keep their meaning.
  xcb_keycode_t last = setup->max_keycode;
  // Reaches into the window's keymap to see when it reloads.
  x11Keymap& keymap = x11Window::of(*w).d->keymap;
  int per = keymap.perCode;
  std::vector<xcb_keysym_t> syms(static_cast<size_t>(per), 0);
  syms[0] = 0x1000101;
  // Starts at keycode last with a count of 1: one row of per keysyms, of which only the first is
  // set.
  xcb_change_keyboard_mapping(host.conn(), 1, last, static_cast<uint8_t>(per), syms.data());
  host.Sync();
  // The server has the change, but the keymap keeps the old value until a pump handles
  // MappingNotify.
  EXPECT_NE(keymap.symbol(last, 0), 0x1000101u);
  take();
  EXPECT_EQ(keymap.symbol(last, 0), 0x1000101u);
}

TEST_F(EventsTest, ExposeSeriesIsOneEventAndShowsTheFrameAgain) {
  auto img = patternBytes(195, 89);
  ASSERT_FALSE(w->Present(imageOf(img, 195, 89)));
  take();
  // The host wipes the window; the last expose of a series repaints it.
  xcb_clear_area(host.conn(), 0, child, 0, 0, 0, 0);
  host.Sync();
  // After the clear, the window no longer shows the frame that the window kept.
  ASSERT_NE(host.GetImage(child, 0, 0, 195, 89), x11Window::of(*w).frame);
  xcb_expose_event_t e{};
  e.response_type = XCB_EXPOSE;
  e.window = child;
  e.width = 10;
  e.height = 10;
  // count 1 and then count 0 form a series of two exposes, expected to yield one EventExpose and
  // one repaint.
  e.count = 1;
  send(e, XCB_EVENT_MASK_EXPOSURE);
  e.count = 0;
  send(e, XCB_EVENT_MASK_EXPOSURE);
  EXPECT_EQ(kinds(), std::vector<EventKind>{EventExpose});
  settle(*w);
  EXPECT_EQ(host.GetImage(child, 0, 0, 195, 89), x11Window::of(*w).frame);

  // After a resize the cached frame is no longer shown: the resize's own
  // expose uploads nothing.
  ASSERT_FALSE(w->Resize({100, 50}));
  settle(*w);
  EXPECT_EQ(kinds(), std::vector<EventKind>{EventExpose});
  settle(*w);
  // 100 x 50 pixels of 4 bytes each, all zero: nothing was uploaded after the resize.
  EXPECT_EQ(host.GetImage(child, 0, 0, 100, 50), std::vector<uint8_t>(100 * 50 * 4, 0));
}

TEST_F(EventsTest, FocusDetails) {
  using K = std::vector<EventKind>;
  constexpr uint8_t kIn = XCB_FOCUS_IN, kOut = XCB_FOCUS_OUT;
  // Only nonlinear details in normal mode, with input, give focus events; a pointer-detail
  // FocusOut without input still reports focus out.
  struct Case {
    const char* name;
    InputMask input;
    xcb_focus_in_event_t ev;
    K want;
  } cases[] = {
      {"in, nonlinear", 3, focusEvent(kIn, XCB_NOTIFY_DETAIL_NONLINEAR), K{EventFocusIn}},
      {"in, pointer", 3, focusEvent(kIn, XCB_NOTIFY_DETAIL_POINTER), K{}},
      {"in, inferior", 3, focusEvent(kIn, XCB_NOTIFY_DETAIL_INFERIOR), K{}},
      {"in, grab mode", 3, focusEvent(kIn, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_GRAB), K{}},
      {"in without input", 0, focusEvent(kIn, XCB_NOTIFY_DETAIL_NONLINEAR), K{}},
      {"out, nonlinear", 3, focusEvent(kOut, XCB_NOTIFY_DETAIL_NONLINEAR), K{EventFocusOut}},
      {"out, inferior", 3, focusEvent(kOut, XCB_NOTIFY_DETAIL_INFERIOR), K{}},
      {"out, pointer", 3, focusEvent(kOut, XCB_NOTIFY_DETAIL_POINTER), K{}},
      {"out, pointer, no input", 0, focusEvent(kOut, XCB_NOTIFY_DETAIL_POINTER), K{EventFocusOut}},
      {"out, ungrab mode", 0, focusEvent(kOut, XCB_NOTIFY_DETAIL_ANCESTOR, XCB_NOTIFY_MODE_UNGRAB), K{}},
  };
  for (const Case& c : cases) {
    // Input is set before each send and kinds pumps after it, so each case is checked on its own.
    w->SetInput(c.input);
    send(c.ev, XCB_EVENT_MASK_FOCUS_CHANGE);
    EXPECT_EQ(kinds(), c.want) << c.name;
  }

  // Real focus changes.
  w->SetInput(3);
  settle(*w);
  // Moving the focus to the child and back to the parent gives a real pair of FocusIn and
  // FocusOut.
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, child, XCB_CURRENT_TIME);
  host.Sync();
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
  host.Sync();
  EXPECT_EQ(kinds(), (K{EventFocusIn, EventFocusOut}));
}

TEST_F(EventsTest, XEmbedMessagesAndFocusRequests) {
  using K = std::vector<EventKind>;
  // Before the embedder is known a window that wants keys takes the focus;
  // one that wants none leaves it where it is.
  auto focused = [&] {
    settle(*w);
    return owned(xcb_get_input_focus_reply(host.conn(), xcb_get_input_focus(host.conn()), nullptr))->focus;
  };
  xcb_set_input_focus(host.conn(), XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
  host.Sync();
  // With no input, or with hover alone, Focus leaves the focus on the parent.
  for (InputMask input : {InputMask{0}, InputHover}) {
    w->SetInput(input);
    w->Focus();
    EXPECT_EQ(focused(), parent) << int(input);
  }
  w->SetInput(InputKeyboard);
  w->Focus();
  EXPECT_EQ(focused(), child);
  take();

  w->SetInput(0);
  send(embed(4));  // FOCUS_IN needs input
  send(embed(2));  // WINDOW_DEACTIVATE
  send(embed(5));  // FOCUS_OUT
  send(embed(1));  // WINDOW_ACTIVATE: ignored
  send(embed(5, 0, 8));  // wrong format
  // DEACTIVATE and FOCUS_OUT each give a FocusOut; the other three messages give nothing.
  EXPECT_EQ(kinds(), (K{EventFocusOut, EventFocusOut}));
  w->SetInput(3);
  send(embed(4));
  EXPECT_EQ(kinds(), K{EventFocusIn});

  send(embed(0, parent));  // EMBEDDED_NOTIFY names the embedder
  take();
  EXPECT_EQ(x11Window::of(*w).embedder, parent);
  // Once the embedder is known, Focus asks the embedder by message instead of setting the focus
  // itself.
  w->Focus();
  auto m = hostGot<xcb_client_message_event_t>(XCB_CLIENT_MESSAGE);
  EXPECT_EQ(m.window, parent);
  EXPECT_EQ(m.type, host.Atom("_XEMBED"));
  EXPECT_EQ(m.format, 32);
  // Time 0, message 3 (XEmbed's request-focus code) and no detail.
  uint32_t want[5] = {0, 3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(m.data.data32, want, sizeof want), 0);
}

TEST_F(EventsTest, PointerGrab) {
  // The window's own connection takes the pointer grab.
  EXPECT_TRUE(w->Capture());
  auto grab = [&] {
    auto r = owned(xcb_grab_pointer_reply(
        host.conn(),
        xcb_grab_pointer(host.conn(), 0, parent, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr));
    // 0xFF stands for "no reply".
    return r ? r->status : 0xFF;
  };
  // The host's grab fails while the window holds its own.
  EXPECT_EQ(grab(), XCB_GRAB_STATUS_ALREADY_GRABBED);
  w->ReleaseCapture();
  settle(*w);
  EXPECT_EQ(grab(), XCB_GRAB_STATUS_SUCCESS);
  EXPECT_FALSE(w->Capture()) << "the host holds the grab";
  xcb_ungrab_pointer(host.conn(), XCB_CURRENT_TIME);
  host.Sync();
  w->ReleaseCapture();  // sent even when no grab is held
  xcb_unmap_window(host.conn(), parent);
  host.Sync();
  EXPECT_FALSE(w->Capture()) << "not viewable";
}

TEST_F(EventsTest, ClipboardRequestIsRefused) {
  xcb_selection_request_event_t r{};
  r.response_type = XCB_SELECTION_REQUEST;
  // A set time, so the test can check that the reply carries it back.
  r.time = 1234;
  r.owner = child;
  r.requestor = parent;
  r.selection = host.Atom("CLIPBOARD");
  r.target = host.Atom("UTF8_STRING");
  r.property = host.Atom("SOME_PROPERTY");
  send(r);
  // The refusal reaches no handler; it only sends a SelectionNotify to the requestor.
  EXPECT_TRUE(take().empty());
  auto n = hostGot<xcb_selection_notify_event_t>(XCB_SELECTION_NOTIFY);
  EXPECT_EQ(n.time, 1234u);
  EXPECT_EQ(n.requestor, parent);
  EXPECT_EQ(n.selection, r.selection);
  EXPECT_EQ(n.target, r.target);
  // Property 0 (NONE) in the notify is the refusal.
  EXPECT_EQ(n.property, 0u);
}

// Nothing in this system offers text or asks for a paste; both sides of the
// protocol are driven here through the window's fields.
TEST_F(EventsTest, ClipboardOwnerSide) {
  x11Window& x = x11Window::of(*w);
  // Contains é and €, so the STRING case must convert to Latin-1 and replace the euro sign, which
  // has no Latin-1 code, with '?'.
  x.copied = "caf\u00e9 \u20ac";
  xcb_atom_t clipboard = host.Atom("CLIPBOARD"), utf8 = host.Atom("UTF8_STRING"), prop = host.Atom("P");
  // A NONE property makes the target name serve as the property. TEXT is refused, so no property
  // is written and the notify carries NONE.
  struct Case {
    xcb_atom_t target;
    xcb_atom_t property;
    xcb_atom_t wantType;
    std::vector<uint8_t> want;
  } cases[] = {
      {utf8, prop, utf8, {'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x82, 0xAC}},
      {XCB_ATOM_STRING, XCB_NONE, XCB_ATOM_STRING, {'c', 'a', 'f', 0xE9, ' ', '?'}},
      {host.Atom("TARGETS"), prop, XCB_ATOM_ATOM, {}},
      {host.Atom("TEXT"), prop, 0, {}},
  };
  for (const Case& c : cases) {
    // Cleared first, so a value left by an earlier case cannot pass.
    xcb_delete_property(host.conn(), parent, c.property ? c.property : c.target);
    xcb_selection_request_event_t r{};
    r.response_type = XCB_SELECTION_REQUEST;
    r.owner = child;
    r.requestor = parent;
    r.selection = clipboard;
    r.target = c.target;
    r.property = c.property;
    send(r);
    take();
    xcb_atom_t filled = hostGot<xcb_selection_notify_event_t>(XCB_SELECTION_NOTIFY).property;
    xcb_atom_t where = c.property ? c.property : c.target;
    // Refused cases expect NONE in the notify.
    EXPECT_EQ(filled, c.wantType ? where : XCB_NONE) << c.target;
    auto got = host.GetProperty(parent, where);
    EXPECT_EQ(got.type, c.wantType);
    if (c.wantType == XCB_ATOM_ATOM) {
      // TARGETS is a list of 32-bit atoms: TARGETS itself, UTF8_STRING and STRING.
      std::vector<uint32_t> atoms(got.value.size() / 4);
      std::memcpy(atoms.data(), got.value.data(), got.value.size());
      EXPECT_EQ(atoms, (std::vector<uint32_t>{host.Atom("TARGETS"), utf8, XCB_ATOM_STRING}));
    } else if (c.wantType) {
      EXPECT_EQ(got.value, c.want);
    }
  }
  // Losing the selection forgets the text.
  xcb_selection_clear_event_t clear{};
  clear.response_type = XCB_SELECTION_CLEAR;
  clear.owner = child;
  clear.selection = clipboard;
  send(clear);
  take();
  EXPECT_TRUE(x.copied.empty());
}

TEST_F(EventsTest, ClipboardRequestorSide) {
  x11Window& x = x11Window::of(*w);
  xcb_connection_t* conn = x.d->conn;
  xcb_atom_t clipboard = host.Atom("CLIPBOARD"), utf8 = host.Atom("UTF8_STRING");
  // The host becomes the owner, so the window's requests come to it.
  xcb_set_selection_owner(host.conn(), parent, clipboard, XCB_CURRENT_TIME);
  host.Sync();

  // Starts a paste as an offering operation would: a requestor window of
  // the window's own connection.
  auto start = [&] {
    // Made on the window's connection as an input-only 1x1 window under the root.
    xcb_window_t requestor = xcb_generate_id(conn);
    xcb_create_window(conn, 0, requestor, x.d->screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    x.pasteRequestor = requestor;
    x.requestPaste(utf8);
    return hostGot<xcb_selection_request_event_t>(XCB_SELECTION_REQUEST);
  };
  // The owner's answer: data (type and bytes) in the property, or a refusal.
  auto answer = [&](const xcb_selection_request_event_t& r, xcb_atom_t type, const std::string& bytes) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    if (type != XCB_NONE) {
      xcb_change_property(host.conn(), XCB_PROP_MODE_REPLACE, r.requestor, r.property, type, 8,
                          static_cast<uint32_t>(bytes.size()), bytes.data());
      n.property = r.property;
    }
    host.Send(r.requestor, 0, n);
  };

  // UTF8_STRING refused: asked again for STRING, which arrives as Latin-1.
  xcb_selection_request_event_t r = start();
  EXPECT_EQ(r.target, utf8);
  // Answers with property NONE, which is a refusal.
  answer(r, XCB_NONE, "");
  // The refusal reaches no handler; instead the window asks again.
  EXPECT_TRUE(take().empty());
  auto r2 = hostGot<xcb_selection_request_event_t>(XCB_SELECTION_REQUEST);
  EXPECT_EQ(r2.target, XCB_ATOM_STRING);
  // The retry stores into the window's own property name.
  EXPECT_EQ(r2.property, host.Atom("TOVRAK_NATIVE_PASTE"));
  xcb_window_t requestor = r2.requestor;
  // Byte 0xE9 is é in Latin-1 and must reach the handler as UTF-8.
  answer(r2, XCB_ATOM_STRING, "caf\xe9");
  std::vector<Event> got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Kind, EventClipboard);
  EXPECT_TRUE(got[0].Ok);
  EXPECT_EQ(got[0].Text, "caf\u00e9");
  EXPECT_EQ(x.pasteRequestor, 0u);
  EXPECT_EQ(x.pasteTarget, 0u);
  settle(*w);
  // A null reply means the server no longer knows the window.
  auto gone = owned(xcb_get_window_attributes_reply(host.conn(), xcb_get_window_attributes(host.conn(), requestor), nullptr));
  EXPECT_FALSE(gone) << "the requestor window is destroyed";

  // UTF-8 as it is; a text over 65536 bytes or of another type is not delivered.
  struct Case {
    xcb_atom_t type;
    std::string bytes;
    bool ok;
  } cases[] = {
      {utf8, "\u20ac", true},
      {utf8, std::string(65537, 'x'), false},
      {XCB_ATOM_STRING, "x", false},  // asked for UTF8_STRING
  };
  // Each case starts a fresh paste; 65537 bytes is one byte over the limit.
  for (const Case& c : cases) {
    r = start();
    answer(r, c.type, c.bytes);
    got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Ok, c.ok) << c.bytes.size();
    if (c.ok) {
      EXPECT_EQ(got[0].Text, c.bytes);
    }
  }
}

TEST_F(EventsTest, UnmapAndDestroy) {
  xcb_unmap_window(host.conn(), child);
  host.Sync();
  // Unmapping the child reports focus out.
  EXPECT_EQ(kinds(), std::vector<EventKind>{EventFocusOut});
  xcb_map_window(host.conn(), child);
  host.Sync();
  take();
  host.Destroy(parent);
  std::vector<Event> got = take();
  ASSERT_FALSE(got.empty());
  // After the parent and its child are destroyed, the last event is EventDestroyed.
  EXPECT_EQ(got.back().Kind, EventDestroyed);
  x11Window& x = x11Window::of(*w);
  EXPECT_TRUE(x.dead);
  // The window has also left its connection's window table.
  EXPECT_EQ(x.d->windows.count(x.id), 0u);
  EXPECT_FALSE(w->Alive());
}

TEST_F(EventsTest, PumpCountsErrorsAndStopsWhenClosed) {
  take();
  // An idle pump is one round trip and nothing else.
  xcb_connection_t* conn = x11Window::of(*w).d->conn;
  uint32_t before = sequence(conn);
  EXPECT_EQ(w->Pump(1), 0);
  EXPECT_EQ(sequence(conn), before + 2);

  // An unchecked request the server refuses: counted, not dispatched.
  xcb_map_window(conn, 0x7FFFFF);
  // The error counts as one handled item and reaches no handler.
  EXPECT_EQ(w->Pump(10), 1);
  EXPECT_TRUE(events.empty());

  xcb_expose_event_t e{};
  e.response_type = XCB_EXPOSE;
  e.window = child;
  send(e, XCB_EVENT_MASK_EXPOSURE);
  send(e, XCB_EVENT_MASK_EXPOSURE);
  send(e, XCB_EVENT_MASK_EXPOSURE);
  // Pump(1) stops after one event.
  EXPECT_EQ(w->Pump(1), 1);
  EXPECT_EQ(events.size(), 1u);
  // The other two came in with the pump's round trip: taking them costs
  // nothing more.
  uint32_t received = sequence(conn);
  EXPECT_EQ(w->PumpReceived(10), 2);
  EXPECT_EQ(w->PumpReceived(10), 0);
  EXPECT_EQ(sequence(conn), received + 1);
  EXPECT_EQ(events.size(), 3u);
  // One sent since is not read without a round trip, so a drain that keeps
  // meeting new events still ends.
  send(e, XCB_EVENT_MASK_EXPOSURE);
  // 0: the fourth expose is still unread, since PumpReceived makes no round trip.
  EXPECT_EQ(w->PumpReceived(10), 0);
  EXPECT_EQ(w->Pump(10), 1);
  EXPECT_EQ(events.size(), 4u);
  // A handler that closes the window ends the pump at once.
  Options o;
  // The old window goes before the new parent is made, so none of its events reach the new list.
  w.reset();
  events.clear();
  parent = host.Parent(24, 400, 300);
  o.Size = {50, 50};
  o.Handler = [this](Window& win, Event ev) {
    events.push_back(ev);
    win.Close();
    return true;
  };
  w = open(parent, o);
  settle(*w);
  child = host.Child(parent);
  e.window = child;
  send(e, XCB_EVENT_MASK_EXPOSURE);
  // MapNotify (dropped), the mapping's expose (closes): the sent expose stays.
  EXPECT_EQ(w->Pump(10), 2);
  EXPECT_EQ(events.size(), 1u);
  // Once closed, further pumps handle nothing and the sent expose is never read.
  EXPECT_EQ(w->Pump(10), 0);
  EXPECT_EQ(w->PumpReceived(10), 0);
}

}  // namespace
}  // namespace tovrak::native
