// The built Flanger bundle's editor as a host drives it, through the C ABI
// only, under the test's own Xvfb: the plug view attached to a window of the
// test's X connection, a run loop whose timer ticks the test fires, and a
// component handler that records the edit gestures. Input is synthetic
// (XTest) and the window's pixels are read back from the server.
//
// What a window should show is the panel of the flanger's own panel code for
// a frame (dial images and readouts) pinned here, as are the values that
// gestures send.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/flanger/model.h"  // Edition and the parameter IDs
#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/instance.h"
#include "tests/host/module_fixture.h"
#include "tovrak-plugins/plugins/modulation/flanger/panel.h"
#include "tovrak/bridge/abi/view.h"
#include "tovrak/pkg/ui/native/nativetest/nativetest.h"

namespace tests::flanger {
namespace {

using namespace tests::host;
using tovrak::native::nativetest::Client;
using tovrak::native::nativetest::OpenFds;
namespace panel = tovrak_plugins::flanger;

constexpr char kX11[] = "X11EmbedWindowID";
constexpr int kWidth = 195;
constexpr int kHeight = 89;
constexpr std::array<int, 3> kDialLeft = {80, 16, 140};  // Depth, Speed, Mix

const char* classID(Edition e) {
  switch (e) {
    case Edition::kModern: return "org.orvel.flanger";
    case Edition::kClassic: return "org.orvel.flanger-2010";
    default: return "org.orvel.flanger-headless";
  }
}

// What the panel shows with the default program's values: Depth 5, Speed
// 0.2, Mix 50.
panel::flangerFrame defaultFrame(Edition e) {
  return {{3, e == Edition::kClassic ? 20 : 21, 32}, {"5 %", "0.2 Hz", "50 %"}};
}

// Window pixels and panels as 0xRRGGBB words, row-major.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;
  uint32_t at(int x, int y) const { return words[size_t(y) * size_t(width) + size_t(x)]; }
};

Pixels panelOf(Edition e, const panel::flangerFrame& f) {
  render::Context ctx = panel::flangerPanel(e == Edition::kClassic, f);
  Pixels p{kWidth, kHeight, {}};
  std::span<const uint8_t> b = ctx.GetImage().Data;
  for (size_t i = 0; i + 3 < b.size(); i += 4) p.words.push_back(uint32_t(b[i]) << 16 | uint32_t(b[i + 1]) << 8 | b[i + 2]);
  return p;
}

::testing::AssertionResult samePixels(const Pixels& got, const Pixels& want) {
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", want " << want.width
                                         << "x" << want.height;
  }
  size_t bad = 0, first = 0;
  for (size_t i = 0; i < got.words.size(); ++i) {
    if (got.words[i] != want.words[i] && bad++ == 0) first = i;
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%zu pixels differ; the first at (%zu, %zu): %06x, want %06x", bad,
                first % size_t(got.width), first / size_t(got.width), got.words[first], want.words[first]);
  return ::testing::AssertionFailure() << buf;
}

// One recorded gesture step, with its value as the plain value it stands for.
struct Step {
  char kind;
  uint32_t id;
  float plain;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << s.kind << " " << s.id << (s.kind == 'p' ? " " + std::to_string(s.plain) : std::string());
}

Step b(uint32_t id) { return {'b', id, 0}; }
Step p(uint32_t id, float plain) { return {'p', id, plain}; }
Step e(uint32_t id) { return {'e', id, 0}; }

// An X key code and the state bit it gives.
constexpr uint32_t kShiftL = 0xFFE1;
constexpr uint32_t kControlL = 0xFFE3;

// The parent's top edge on the screen while a test drags: room above the
// panel for drags that leave it upwards.
constexpr int kDragTop = 250;

// The host's side: its X connection and parent window, the run loop, the
// plug frame (answering a granted resize with onSize, as hosts do) and the
// component handler.
class FlangerEditorTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(FLANGER_BUNDLE); }

  void SetUp() override {
    ModuleFixture::SetUp();
    parent_ = x_.Parent(24, tovrak::native::nativetest::kScreenWidth, tovrak::native::nativetest::kScreenHeight);
    away();
    frame_.onResize = [this](abi::IPlugView* v, const abi::ViewRect& r) {
      if (frame_.resizeAnswer != abi::kResultOk) return;
      abi::ViewRect copy = r;
      v->lpVtbl->onSize(v, &copy);
    };
  }
  void TearDown() override {
    x_.Destroy(parent_);
    ModuleFixture::TearDown();
  }

  // Moves the parent down the screen, for drags that leave the panel upwards.
  void lowerParent() {
    const uint32_t values[] = {uint32_t(kDragTop), uint32_t(tovrak::native::nativetest::kScreenHeight - kDragTop)};
    xcb_configure_window(x_.conn(), parent_, XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_HEIGHT, values);
    x_.Sync();
    top_ = kDragTop;
  }

  Instance instance(Edition e) {
    Instance in = create(classID(e));
    EXPECT_EQ(in.e()->setComponentHandler(in.ctrl.get(), handler_.face()), abi::kResultOk);
    return in;
  }
  // A view of the instance's editor with the host's frame set.
  Ref<abi::IPlugView> view(const Instance& in, FakePlugFrame* frame) {
    Ref<abi::IPlugView> v(in.e()->createView(in.ctrl.get(), "editor"));
    if (v && frame != nullptr) {
      EXPECT_EQ(v.vtbl()->setFrame(v.get(), frame->face()), abi::kResultOk);
    }
    return v;
  }
  abi::tresult attach(const Ref<abi::IPlugView>& v, uintptr_t parent, const char* type = kX11) {
    return v.vtbl()->attached(v.get(), reinterpret_cast<void*>(parent), type);
  }
  abi::tresult setScale(const Ref<abi::IPlugView>& v, float factor) {
    void* face = nullptr;
    EXPECT_EQ(Query(v.get(), abi::kIID_IPlugViewContentScaleSupport, &face), abi::kResultOk);
    Ref<abi::IPlugViewContentScaleSupport> scale(static_cast<abi::IPlugViewContentScaleSupport*>(face));
    return scale.vtbl()->setContentScaleFactor(scale.get(), factor);
  }
  abi::ViewRect viewSize(const Ref<abi::IPlugView>& v) {
    abi::ViewRect r{};
    EXPECT_EQ(v.vtbl()->getSize(v.get(), &r), abi::kResultOk);
    return r;
  }

  // An attached editor, with one tick behind it: its window's input mask is
  // in force before the test's input.
  struct Open {
    Instance in;
    Ref<abi::IPlugView> view;
    xcb_window_t child = 0;
  };
  Open open(Edition e) {
    Open o{instance(e), {}, 0};
    o.view = view(o.in, &frame_);
    EXPECT_TRUE(o.view);
    if (!o.view) return o;
    EXPECT_EQ(attach(o.view, parent_), abi::kResultOk);
    o.child = x_.Child(parent_);
    EXPECT_NE(o.child, 0u);
    loop_.Tick();
    handler_.edits.clear();
    return o;
  }

  // The window's pixels as the server holds them (depth 24: blue, green,
  // red and a pad byte per pixel). A tick first: its round trip on the
  // editor's connection puts every frame the editor sent on the server.
  Pixels shown(xcb_window_t child) {
    loop_.Tick();
    xcb_get_geometry_reply_t g = x_.Geometry(child);
    Pixels p{g.width, g.height, {}};
    std::vector<uint8_t> bytes = x_.GetImage(child, 0, 0, g.width, g.height);
    EXPECT_EQ(bytes.size(), size_t(g.width) * g.height * 4);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
      p.words.push_back(uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i]);
    }
    return p;
  }

  // The plain values the dials stand for, as the controller reports them.
  static float plain(const Instance& in, uint32_t id) {
    return float(in.e()->normalizedParamToPlain(in.ctrl.get(), id, in.get(id)));
  }
  // Sets a parameter as the host does, by its plain value.
  static void setPlain(const Instance& in, uint32_t id, double v) {
    ASSERT_EQ(in.set(id, in.e()->plainParamToNormalized(in.ctrl.get(), id, v)), abi::kResultOk);
  }

  // The gestures recorded since the last call, values as plain values.
  std::vector<Step> steps(const Instance& in) {
    std::vector<Step> out;
    for (const auto& s : handler_.edits) {
      out.push_back({s.kind, s.id, s.kind == 'p' ? float(in.e()->normalizedParamToPlain(in.ctrl.get(), s.id, s.value)) : 0});
    }
    handler_.edits.clear();
    return out;
  }

  // Pointer input at window positions of the editor.
  void moveTo(int x, int y) { x_.MoveTo(int16_t(x), int16_t(y + top_)); }
  void away() { x_.MoveTo(tovrak::native::nativetest::kScreenWidth - 1, tovrak::native::nativetest::kScreenHeight - 1); }
  void button(uint8_t which, bool down) { x_.Button(which, down); }
  void key(uint32_t keysym, bool down) { x_.Key(x_.Keycode(keysym), down); }
  // Ticks until the editor has taken every event (at most 128 a tick).
  void ticks(int n = 3) {
    for (int i = 0; i < n; ++i) loop_.Tick();
  }
  // Whether the test's connection can grab the pointer: nobody else holds it.
  bool pointerFree() {
    xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
        x_.conn(),
        xcb_grab_pointer(x_.conn(), 0, parent_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool ok = r != nullptr && r->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(r);
    if (ok) xcb_ungrab_pointer(x_.conn(), XCB_CURRENT_TIME);
    x_.Sync();
    return ok;
  }

  Client x_;
  xcb_window_t parent_ = 0;
  int top_ = 0;
  FakeRunLoop loop_;
  FakePlugFrame frame_{&loop_};
  FakeComponentHandler handler_;
};

// --- Attachment and the timer ---

TEST_F(FlangerEditorTest, AttachmentOpensTheWindowAndATimerEveryFortyMilliseconds) {
  for (Edition ed : {Edition::kModern, Edition::kClassic}) {
    SCOPED_TRACE(classID(ed));
    const int fds = OpenFds();
    Instance in = instance(ed);
    Ref<abi::IPlugView> v = view(in, &frame_);
    ASSERT_TRUE(v);
    EXPECT_EQ(v.vtbl()->isPlatformTypeSupported(v.get(), kX11), abi::kResultTrue);
    EXPECT_EQ(v.vtbl()->isPlatformTypeSupported(v.get(), "HWND"), abi::kResultFalse);
    EXPECT_EQ(viewSize(v), (abi::ViewRect{0, 0, kWidth, kHeight}));
    ASSERT_EQ(attach(v, parent_), abi::kResultOk);
    const xcb_window_t child = x_.Child(parent_);
    ASSERT_NE(child, 0u);
    ASSERT_EQ(loop_.timers.size(), 1u);
    EXPECT_EQ(loop_.timers[0].second, 40u);
    Client::Property title = x_.GetProperty(child, XCB_ATOM_WM_NAME);
    EXPECT_EQ(std::string(title.value.begin(), title.value.end()), "Flanger Editor");
    xcb_get_geometry_reply_t g = x_.Geometry(child);
    EXPECT_EQ(g.width, kWidth);
    EXPECT_EQ(g.height, kHeight);
    // The panel is there at once, at the instance's values.
    EXPECT_TRUE(samePixels(shown(child), panelOf(ed, defaultFrame(ed))));
    EXPECT_EQ(attach(v, parent_), abi::kResultFalse);  // already attached
    EXPECT_EQ(x_.Child(parent_), child);

    // removed closes the window and its connection and stops the timer.
    EXPECT_EQ(v.vtbl()->removed(v.get()), abi::kResultOk);
    EXPECT_EQ(x_.Child(parent_), 0u);
    EXPECT_TRUE(loop_.timers.empty());
    EXPECT_EQ(OpenFds(), fds + 0);

    // Released while attached: the same.
    ASSERT_EQ(attach(v, parent_), abi::kResultOk);
    EXPECT_EQ(loop_.timers.size(), 1u);
    v.reset();
    EXPECT_EQ(x_.Child(parent_), 0u);
    EXPECT_TRUE(loop_.timers.empty());
    EXPECT_EQ(loop_.refs, 1);
    EXPECT_EQ(OpenFds(), fds);
  }
  Instance headless = create(classID(Edition::kHeadless));
  EXPECT_EQ(headless.e()->createView(headless.ctrl.get(), "editor"), nullptr);
  EXPECT_TRUE(handler_.edits.empty());
}

TEST_F(FlangerEditorTest, TheTimerStopsWhenTheHostDestroysTheParent) {
  Open o = open(Edition::kModern);
  ASSERT_EQ(loop_.timers.size(), 1u);
  const int fds = OpenFds();
  x_.Destroy(parent_);
  loop_.Tick();  // the window's destruction removes the editor
  EXPECT_TRUE(loop_.timers.empty());
  EXPECT_EQ(loop_.refs, 1);
  EXPECT_EQ(OpenFds(), fds - 1);  // its X connection is closed
  // The host's removed afterwards finds nothing left to do.
  EXPECT_EQ(o.view.vtbl()->removed(o.view.get()), abi::kResultOk);
  parent_ = x_.Parent(24, 10, 10);  // for TearDown
}

TEST_F(FlangerEditorTest, RefusedAttachmentsLeaveNoWindow) {
  Instance in = instance(Edition::kModern);
  FakePlugFrame bare;  // no run loop
  FakeRunLoop refusing;
  refusing.registerAnswer = abi::kResultFalse;
  FakePlugFrame refused(&refusing);
  const struct {
    const char* why;
    FakePlugFrame* frame;
    uintptr_t parent;
    const char* type;
    abi::tresult want;
  } cases[] = {
      {"another platform", &frame_, parent_, "HWND", abi::kResultFalse},
      {"no parent", &frame_, 0, kX11, abi::kInvalidArgument},
      {"no platform", &frame_, parent_, nullptr, abi::kInvalidArgument},
      {"no plug frame", nullptr, parent_, kX11, abi::kResultFalse},
      {"a frame without a run loop", &bare, parent_, kX11, abi::kResultFalse},
      {"a run loop that refuses the timer", &refused, parent_, kX11, abi::kResultFalse},
  };
  const int fds = OpenFds();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Ref<abi::IPlugView> v = view(in, c.frame);
    ASSERT_TRUE(v);
    EXPECT_EQ(attach(v, c.parent, c.type), c.want);
    EXPECT_EQ(x_.Child(parent_), 0u);
    EXPECT_EQ(OpenFds(), fds);
    EXPECT_TRUE(loop_.timers.empty());
    EXPECT_TRUE(refusing.timers.empty());
    EXPECT_EQ(v.vtbl()->removed(v.get()), abi::kResultFalse);  // never attached
  }
  EXPECT_EQ(refusing.refs, 1);
  EXPECT_EQ(bare.refs, 1);
  EXPECT_EQ(frame_.refs, 1);
}

// --- What the window shows ---

TEST_F(FlangerEditorTest, HostValuesShowWithinOneTick) {
  // Each change in turn, and the frame each edition then shows: the classic
  // Mix dial and readout keep what they showed at attachment.
  const struct {
    uint32_t id;
    double plain;
    panel::flangerFrame modern, classic;
  } changes[] = {
      {kDepth, 1, {{1, 21, 32}, {"1 %", "0.2 Hz", "50 %"}}, {{0, 20, 32}, {"1 %", "0.2 Hz", "50 %"}}},
      {kSpeed, 10, {{1, 64, 32}, {"1 %", "10 Hz", "50 %"}}, {{0, 64, 32}, {"1 %", "10 Hz", "50 %"}}},
      {kMix, 0, {{1, 64, 0}, {"1 %", "10 Hz", "0 %"}}, {{0, 64, 32}, {"1 %", "10 Hz", "50 %"}}},
      {kDepth, 100, {{64, 64, 0}, {"100 %", "10 Hz", "0 %"}}, {{64, 64, 32}, {"100 %", "10 Hz", "50 %"}}},
      {kSpeed, 0.001, {{64, 0, 0}, {"100 %", "0 Hz", "0 %"}}, {{64, 0, 32}, {"100 %", "0 Hz", "50 %"}}},
      {kMix, 99.5, {{64, 0, 64}, {"100 %", "0 Hz", "99.5 %"}}, {{64, 0, 32}, {"100 %", "0 Hz", "50 %"}}},
      {kSpeed, 0.62, {{64, 29, 64}, {"100 %", "0.62 Hz", "99.5 %"}}, {{64, 29, 32}, {"100 %", "0.62 Hz", "50 %"}}},
      {kDepth, 12.34, {{8, 29, 64}, {"12.3 %", "0.62 Hz", "99.5 %"}}, {{8, 29, 32}, {"12.3 %", "0.62 Hz", "50 %"}}},
      {kSpeed, 5.55, {{8, 54, 64}, {"12.3 %", "5.5 Hz", "99.5 %"}}, {{8, 54, 32}, {"12.3 %", "5.5 Hz", "50 %"}}},
      {kMix, 33.3, {{8, 54, 21}, {"12.3 %", "5.5 Hz", "33.3 %"}}, {{8, 54, 32}, {"12.3 %", "5.5 Hz", "50 %"}}},
  };
  for (Edition ed : {Edition::kModern, Edition::kClassic}) {
    SCOPED_TRACE(classID(ed));
    Open o = open(ed);
    for (const auto& c : changes) {
      SCOPED_TRACE(::testing::Message() << "parameter " << c.id << " at " << c.plain);
      setPlain(o.in, c.id, c.plain);
      loop_.Tick();
      EXPECT_TRUE(samePixels(shown(o.child), panelOf(ed, ed == Edition::kClassic ? c.classic : c.modern)));
    }
    // A program change from the host shows too: "WishyWoshy", Depth 4.5,
    // Speed 0.62, Mix 50.
    ASSERT_EQ(o.in.set(kProgram, 1.0), abi::kResultOk);
    loop_.Tick();
    const panel::flangerFrame program{{ed == Edition::kClassic ? 2 : 3, 29, 32}, {"4.5 %", "0.62 Hz", "50 %"}};
    EXPECT_TRUE(samePixels(shown(o.child), panelOf(ed, program)));
    EXPECT_TRUE(handler_.edits.empty());
  }
}

TEST_F(FlangerEditorTest, AnIdleTickDrawsNothingAndAnExposeRepaints) {
  Open o = open(Edition::kModern);
  const Pixels before = shown(o.child);
  // Scribble over the window from the host's connection: an idle tick
  // leaves the scribble, so it uploaded nothing.
  xcb_gcontext_t gc = xcb_generate_id(x_.conn());
  const uint32_t white = 0xFFFFFF;
  xcb_create_gc(x_.conn(), gc, o.child, XCB_GC_FOREGROUND, &white);
  const xcb_rectangle_t r{0, 0, 40, 20};
  xcb_poly_fill_rectangle(x_.conn(), o.child, gc, 1, &r);
  x_.Sync();
  ticks(2);
  Pixels scribbled = shown(o.child);
  EXPECT_EQ(scribbled.at(10, 10), 0xFFFFFFu);
  EXPECT_FALSE(samePixels(scribbled, before));
  // An expose asks for the panel again.
  xcb_clear_area(x_.conn(), 1, o.child, 0, 0, 0, 0);
  x_.Sync();
  loop_.Tick();
  EXPECT_TRUE(samePixels(shown(o.child), before));
  xcb_free_gc(x_.conn(), gc);
}

// --- Gestures ---

struct DragCase {
  const char* why;
  Edition edition;
  uint32_t dial;
  double from;             // the parameter's plain value before the drag
  std::vector<int> steps;  // pointer rows relative to the press, in logical pixels, one motion each
  bool shift;
  bool control;
  std::vector<Step> want;  // the gesture
};

TEST_F(FlangerEditorTest, VerticalDragsAtScaleOneAndTwo) {
  lowerParent();
  const std::vector<DragCase> cases = {
      {"standard: 100 pixels up", Edition::kModern, kMix, 0, {-100}, false, false,
       {b(kMix), p(kMix, 50), e(kMix)}},
      {"standard: with Shift", Edition::kModern, kMix, 0, {-100}, true, false, {b(kMix), p(kMix, 5), e(kMix)}},
      {"standard: Control is ignored by the left button", Edition::kModern, kMix, 0, {-100}, false, true,
       {b(kMix), p(kMix, 50), e(kMix)}},
      {"classic: 100 pixels up", Edition::kClassic, kMix, 0, {-100}, false, false,
       {b(kMix), p(kMix, 25), e(kMix)}},
      {"standard: Depth down below its minimum", Edition::kModern, kDepth, 10, {30}, false, false,
       {b(kDepth), p(kDepth, 1), e(kDepth)}},
      {"standard: back to the start, then sideways", Edition::kModern, kMix, 40, {-10, 0, 0}, false, false,
       {b(kMix), p(kMix, 45), p(kMix, 40), e(kMix)}},
      // From position 0.3205 to 0.4205 of the tapered Speed dial.
      {"standard: Speed along its taper", Edition::kModern, kSpeed, 0.2, {-20}, false, false,
       {b(kSpeed), p(kSpeed, 0.499146253f), e(kSpeed)}},
      {"a press and release without movement", Edition::kModern, kMix, 40, {}, false, false, {}},
  };
  for (int scale : {1, 2}) {
    for (const DragCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.why << " at scale " << scale);
      Open o = open(c.edition);
      if (scale != 1) {
        ASSERT_EQ(setScale(o.view, float(scale)), abi::kResultOk);
      }
      setPlain(o.in, c.dial, c.from);
      // Reattach, so that the classic Mix dial starts from the value too.
      ASSERT_EQ(o.view.vtbl()->removed(o.view.get()), abi::kResultOk);
      ASSERT_EQ(attach(o.view, parent_), abi::kResultOk);
      o.child = x_.Child(parent_);
      ticks(1);
      handler_.edits.clear();
      const std::vector<Step>& want = c.want;

      const int x0 = (kDialLeft[c.dial] + 18) * scale, y0 = 50 * scale;
      if (c.shift) key(kShiftL, true);
      if (c.control) key(kControlL, true);
      moveTo(x0, y0);
      button(1, true);
      ticks(1);
      for (int dy : c.steps) moveTo(x0 + (dy == 0 ? 20 * scale : 0), y0 + dy * scale);
      ticks(1);
      button(1, false);
      ticks(1);
      if (c.control) key(kControlL, false);
      if (c.shift) key(kShiftL, false);
      away();
      ticks(1);
      EXPECT_EQ(steps(o.in), want);
      if (!want.empty()) {
        EXPECT_FLOAT_EQ(plain(o.in, c.dial), want[want.size() - 2].plain);
      }
      EXPECT_TRUE(pointerFree());
    }
  }
}

TEST_F(FlangerEditorTest, SlowDragsAtScaleTwoMoveTheDial) {
  // One window pixel at scale 2 is half a logical pixel: each step moves
  // Mix by a quarter.
  lowerParent();
  Open o = open(Edition::kModern);
  ASSERT_EQ(setScale(o.view, 2), abi::kResultOk);
  setPlain(o.in, kMix, 0);
  const int x0 = 158 * 2, y0 = 50 * 2;
  moveTo(x0, y0);
  button(1, true);
  for (int i = 1; i <= 200; ++i) moveTo(x0, y0 - i);
  button(1, false);
  ticks(4);
  const std::vector<Step> got = steps(o.in);
  ASSERT_EQ(got.size(), 202u);
  EXPECT_EQ(got.front(), b(kMix));
  EXPECT_EQ(got.back(), e(kMix));
  // Each step starts from the parameter's value on its 32-bit grid, so the
  // quarters may gather a rounding error.
  for (int i = 1; i <= 200; ++i) {
    EXPECT_EQ(got[size_t(i)].kind, 'p');
    EXPECT_NEAR(got[size_t(i)].plain, i / 4.0, 1e-3) << "step " << i;
  }
  EXPECT_NEAR(plain(o.in, kMix), 50, 1e-3);
}

TEST_F(FlangerEditorTest, ClicksAndTheWheel) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    Open o = open(Edition::kModern);
    if (scale != 1) {
      ASSERT_EQ(setScale(o.view, float(scale)), abi::kResultOk);
    }
    setPlain(o.in, kDepth, 50);
    setPlain(o.in, kSpeed, 0.2);
    auto at = [&](uint32_t d) { moveTo((kDialLeft[d] + 18) * scale, 50 * scale); };
    auto click = [&](uint8_t which) {
      button(which, true);
      button(which, false);
      ticks(1);
    };

    // The right button alone does nothing; with Control it sets the dial to
    // its minimum, Depth's 0 clamped to the parameter's 1.
    at(kDepth);
    click(3);
    EXPECT_EQ(steps(o.in), std::vector<Step>{});
    key(kControlL, true);
    click(3);
    key(kControlL, false);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kDepth), p(kDepth, 1), e(kDepth)}));
    EXPECT_EQ(plain(o.in, kDepth), 1.0f);
    EXPECT_TRUE(pointerFree());

    // A wheel notch is a gesture of its own: a hundredth of the tapered
    // position (0.2 Hz is at 0.3205), a thousandth with Shift. Down again
    // does not quite come back to 0.2: each step starts from the value on
    // its 32-bit grid.
    at(kSpeed);
    click(4);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kSpeed), p(kSpeed, 0.221455187f), e(kSpeed)}));
    click(5);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kSpeed), p(kSpeed, 0.199999988f), e(kSpeed)}));
    key(kShiftL, true);
    click(4);
    key(kShiftL, false);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kSpeed), p(kSpeed, 0.202072382f), e(kSpeed)}));

    // The host's wheel reaches the dial under the pointer: 2.5 notches.
    EXPECT_EQ(o.view.vtbl()->onWheel(o.view.get(), 2.5f), abi::kResultOk);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kSpeed), p(kSpeed, 0.259295434f), e(kSpeed)}));
    for (float bad : {0.0f, std::nanf(""), INFINITY}) {
      EXPECT_EQ(o.view.vtbl()->onWheel(o.view.get(), bad), abi::kResultFalse) << bad;
    }
    away();
    ticks(1);
    EXPECT_EQ(o.view.vtbl()->onWheel(o.view.get(), 1), abi::kResultFalse);  // over no dial
    EXPECT_EQ(steps(o.in), std::vector<Step>{});
    // The window shows the last values.
    Pixels logical = shown(o.child);
    EXPECT_EQ(logical.width, kWidth * scale);
    if (scale == 1) {
      const panel::flangerFrame last{{1, 22, 32}, {"1 %", "0.26 Hz", "50 %"}};
      EXPECT_TRUE(samePixels(logical, panelOf(Edition::kModern, last)));
    }
  }
}

// A drag that something else ends: its gesture is closed and the pointer
// grab released.
TEST_F(FlangerEditorTest, AnInterruptedDragEndsItsGestureAndReleasesTheGrab) {
  const struct {
    const char* why;
    std::function<void(Open&)> interrupt;
  } cases[] = {
      {"focus loss",
       [this](Open& o) {
         xcb_set_input_focus(x_.conn(), XCB_INPUT_FOCUS_PARENT, o.child, XCB_CURRENT_TIME);
         xcb_set_input_focus(x_.conn(), XCB_INPUT_FOCUS_PARENT, parent_, XCB_CURRENT_TIME);
         x_.Sync();
       }},
      {"XEmbed deactivation",
       [this](Open& o) {
         xcb_client_message_event_t m{};
         m.response_type = XCB_CLIENT_MESSAGE;
         m.format = 32;
         m.window = o.child;
         m.type = x_.Atom("_XEMBED");
         m.data.data32[1] = 2;  // WINDOW_DEACTIVATE
         x_.Send(o.child, 0, m);
       }},
      {"unmapping",
       [this](Open& o) {
         xcb_unmap_window(x_.conn(), o.child);
         x_.Sync();
       }},
      {"the host's onFocus",
       [](Open& o) { EXPECT_EQ(o.view.vtbl()->onFocus(o.view.get(), 0), abi::kResultOk); }},
      {"the host's removed",
       [](Open& o) { EXPECT_EQ(o.view.vtbl()->removed(o.view.get()), abi::kResultOk); }},
  };
  lowerParent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Open o = open(Edition::kModern);
    setPlain(o.in, kMix, 0);
    moveTo(158, 50);
    button(1, true);
    ticks(1);
    EXPECT_FALSE(pointerFree());
    moveTo(158, 40);
    ticks(1);
    EXPECT_EQ(steps(o.in), (std::vector<Step>{b(kMix), p(kMix, 5)}));
    c.interrupt(o);
    ticks(2);  // the second tick's round trip puts the editor's ungrab on the server
    EXPECT_EQ(steps(o.in), std::vector<Step>{e(kMix)});
    EXPECT_TRUE(pointerFree());
    // The drag is over: more motion and the release change nothing.
    moveTo(158, 20);
    button(1, false);
    ticks(1);
    EXPECT_EQ(steps(o.in), std::vector<Step>{});
    EXPECT_EQ(plain(o.in, kMix), 5.0f);
    away();
  }
}

TEST_F(FlangerEditorTest, ClassicCircularDragsControlClicksAndMix) {
  lowerParent();
  for (int scale : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    Instance in = instance(Edition::kClassic);
    setPlain(in, kMix, 80);
    Ref<abi::IPlugView> v = view(in, &frame_);
    ASSERT_TRUE(v);
    if (scale != 1) {
      ASSERT_EQ(setScale(v, float(scale)), abi::kResultOk);
    }
    ASSERT_EQ(attach(v, parent_), abi::kResultOk);
    const xcb_window_t child = x_.Child(parent_);
    ticks(1);
    handler_.edits.clear();
    auto at = [&](int lx, int ly) { moveTo(lx * scale, ly * scale); };

    // The right button turns the dial by the angle around its centre (98,
    // 50): straight above is 135 of 270 degrees, 50.5 of Depth's 101 steps;
    // to the right 225 degrees, 84.17; straight below, 315 degrees, falls in
    // the gap and wraps to 16.83.
    at(98, 50);
    button(3, true);
    at(98, 10);
    at(130, 50);
    at(98, 80);
    button(3, false);
    ticks(2);
    EXPECT_EQ(steps(in), (std::vector<Step>{b(kDepth), p(kDepth, 50.5f), p(kDepth, 84.1666641f),
                                            p(kDepth, 16.833334f), e(kDepth)}));

    // Control-click on Mix sets 50, and the drag goes on from there: 100
    // pixels up is a quarter of the classic sweep.
    key(kControlL, true);
    at(158, 50);
    button(1, true);
    ticks(1);
    key(kControlL, false);
    at(158, -50);
    button(1, false);
    ticks(1);
    EXPECT_EQ(steps(in), (std::vector<Step>{b(kMix), p(kMix, 50), e(kMix), b(kMix), p(kMix, 75), e(kMix)}));
    EXPECT_EQ(plain(in, kMix), 75.0f);
    // The dial follows the editor's edits, the readout keeps the value of the
    // attachment, and the host's changes reach neither.
    setPlain(in, kMix, 20);
    away();
    ticks(1);
    if (scale == 1) {
      const panel::flangerFrame dialAt75{{10, 20, 48}, {"16.8 %", "0.2 Hz", "80 %"}};
      EXPECT_TRUE(samePixels(shown(child), panelOf(Edition::kClassic, dialAt75)));
    }

    // The wheel does nothing in the classic edition.
    at(158, 50);
    button(4, true);
    button(4, false);
    ticks(1);
    EXPECT_EQ(v.vtbl()->onWheel(v.get(), 1), abi::kResultFalse);
    EXPECT_EQ(steps(in), std::vector<Step>{});
    away();

    // After attaching again both show the parameter.
    ASSERT_EQ(v.vtbl()->removed(v.get()), abi::kResultOk);
    ASSERT_EQ(attach(v, parent_), abi::kResultOk);
    if (scale == 1) {
      const panel::flangerFrame now{{10, 20, 13}, {"16.8 %", "0.2 Hz", "20 %"}};
      EXPECT_TRUE(samePixels(shown(x_.Child(parent_)), panelOf(Edition::kClassic, now)));
    }
    EXPECT_TRUE(pointerFree());
  }
}

// --- The host's keys ---

// The editor handles no keys, so they stay the host's: a host window that
// selects key presses and holds the input focus gets every key typed, with
// the pointer over the panel, beside it, and after a click on a dial (whose
// release is where the editor asks for focus). With an embedder that request
// goes to it the XEmbed way; without one the X focus stays where the host
// put it.
TEST_F(FlangerEditorTest, KeysTypedOverThePanelReachTheHost) {
  const uint32_t keyPresses = XCB_EVENT_MASK_KEY_PRESS;
  xcb_change_window_attributes(x_.conn(), parent_, XCB_CW_EVENT_MASK, &keyPresses);
  const xcb_keycode_t space = x_.Keycode(0x20);
  ASSERT_NE(space, 0);
  const xcb_atom_t xembed = x_.Atom("_XEMBED");
  constexpr uint32_t kEmbeddedNotify = 0, kRequestFocus = 3;

  // What the host's window received since the last look: key presses, and
  // XEmbed focus requests.
  struct Received {
    int keys = 0;
    int focusRequests = 0;
  };
  auto received = [&] {
    x_.Sync();
    Received r;
    for (xcb_generic_event_t ev; (ev = x_.NextEvent()).response_type != 0;) {
      if ((ev.response_type & 0x7F) == XCB_KEY_PRESS) {
        xcb_key_press_event_t k;
        std::memcpy(&k, &ev, sizeof k);
        r.keys += k.event == parent_ && k.detail == space ? 1 : 0;
      } else if ((ev.response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        xcb_client_message_event_t m;
        std::memcpy(&m, &ev, sizeof m);
        r.focusRequests += m.window == parent_ && m.type == xembed && m.data.data32[1] == kRequestFocus ? 1 : 0;
      }
    }
    return r;
  };
  // A space bar typed; the editor takes whatever it is given.
  auto typed = [&] {
    x_.Key(space, true);
    x_.Key(space, false);
    ticks(1);
    return received().keys;
  };
  auto focused = [&] {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x_.conn(), xcb_get_input_focus(x_.conn()), nullptr);
    const xcb_window_t w = r != nullptr ? r->focus : 0;
    std::free(r);
    return w;
  };

  for (Edition ed : {Edition::kModern, Edition::kClassic}) {
    for (bool embedded : {false, true}) {
      SCOPED_TRACE(::testing::Message() << classID(ed) << (embedded ? " with an embedder" : " without an embedder"));
      Open o = open(ed);
      xcb_set_input_focus(x_.conn(), XCB_INPUT_FOCUS_PARENT, parent_, XCB_CURRENT_TIME);
      if (embedded) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = o.child;
        m.type = xembed;
        m.data.data32[1] = kEmbeddedNotify;
        m.data.data32[3] = parent_;  // the embedder
        x_.Send(o.child, 0, m);
      }
      ticks(1);
      received();

      moveTo(98, 50);  // the Depth dial
      EXPECT_EQ(typed(), 1) << "over the panel";
      moveTo(kWidth + 20, 50);
      EXPECT_EQ(typed(), 1) << "over the host's window beside the panel";

      moveTo(98, 50);
      button(1, true);
      button(1, false);
      ticks(2);  // the second tick's round trip puts the editor's focus request on the server
      EXPECT_EQ(received().focusRequests, embedded ? 1 : 0);
      EXPECT_EQ(focused(), parent_);
      EXPECT_EQ(typed(), 1) << "over the panel after a click";
      moveTo(kWidth + 20, 50);
      EXPECT_EQ(typed(), 1) << "beside the panel after a click";
      EXPECT_EQ(steps(o.in), std::vector<Step>{});  // a click without movement edits nothing
      away();
    }
  }
}

// --- Content scaling ---

// Which panel pixels a window of size w may show at window column (or row)
// k: floor((k + 0.5) * n / w), or a neighbour where that lies within 1/256
// of a whole panel pixel.
std::vector<int> sourcesOf(int k, int n, int w) {
  const double f = (k + 0.5) * n / w;
  const int s = int(std::floor(f));
  std::vector<int> out = {std::clamp(s, 0, n - 1)};
  if (f - s < 1.0 / 256) out.push_back(std::clamp(s - 1, 0, n - 1));
  if (s + 1 - f < 1.0 / 256) out.push_back(std::clamp(s + 1, 0, n - 1));
  return out;
}

// The panel at a whole factor: each panel pixel a factor x factor block.
Pixels replica(const Pixels& one, int factor) {
  Pixels out{one.width * factor, one.height * factor, {}};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.words.push_back(one.at(x / factor, y / factor));
  }
  return out;
}

TEST_F(FlangerEditorTest, ScaleFactorsGiveExactlyScaledWindows) {
  Open o = open(Edition::kModern);
  setPlain(o.in, kDepth, 37);
  setPlain(o.in, kSpeed, 0.9);
  loop_.Tick();
  const Pixels one = shown(o.child);
  EXPECT_TRUE(samePixels(one, panelOf(Edition::kModern, {{24, 32, 32}, {"37 %", "0.9 Hz", "50 %"}})));

  const struct {
    float factor;
    int width, height;
  } factors[] = {{2, 390, 178},  {3, 585, 267},     {0.5f, 98, 45},    {0.75f, 146, 67},
                 {1.1f, 215, 98}, {1.25f, 244, 111}, {1.5f, 293, 134},  {1.75f, 341, 156},
                 {8, 1560, 712},  {1, 195, 89}};
  for (const auto& f : factors) {
    SCOPED_TRACE(::testing::Message() << "factor " << f.factor);
    frame_.resizes.clear();
    ASSERT_EQ(setScale(o.view, f.factor), abi::kResultOk);
    ASSERT_EQ(frame_.resizes.size(), 1u);
    EXPECT_EQ(frame_.resizes[0].right, f.width);
    EXPECT_EQ(frame_.resizes[0].bottom, f.height);
    EXPECT_EQ(viewSize(o.view), (abi::ViewRect{0, 0, f.width, f.height}));
    loop_.Tick();
    const Pixels got = shown(o.child);
    ASSERT_EQ(got.width, f.width);
    ASSERT_EQ(got.height, f.height);
    const int whole = int(f.factor);
    if (float(whole) == f.factor) {
      EXPECT_TRUE(samePixels(got, replica(one, whole)));
      // The next repaint at this size draws over the last: the new values
      // show, and nothing of the old.
      setPlain(o.in, kDepth, 81);
      loop_.Tick();
      const Pixels changed = panelOf(Edition::kModern, {{52, 32, 32}, {"81 %", "0.9 Hz", "50 %"}});
      EXPECT_TRUE(samePixels(shown(o.child), replica(changed, whole)));
      setPlain(o.in, kDepth, 37);
      continue;
    }
    int bad = 0;
    for (int y = 0; y < f.height; ++y) {
      const std::vector<int> rows = sourcesOf(y, kHeight, f.height);
      for (int x = 0; x < f.width; ++x) {
        const std::vector<int> cols = sourcesOf(x, kWidth, f.width);
        bool found = false;
        for (int r : rows) {
          for (int c : cols) found = found || got.at(x, y) == one.at(c, r);
        }
        bad += found ? 0 : 1;
      }
    }
    EXPECT_EQ(bad, 0);
    if (f.width == 146) {
      // Near a whole pixel the interpolator's integer steps decide.
      for (int y = 0; y < f.height; ++y) {
        const int r = sourcesOf(y, kHeight, f.height)[0];
        if (one.at(193, r) != one.at(192, r)) {
          EXPECT_EQ(got.at(144, y), one.at(193, r)) << "row " << y;
        }
      }
    }
  }
}

TEST_F(FlangerEditorTest, RefusedFactorsAndSizesKeepTheWindow) {
  Open o = open(Edition::kModern);
  ASSERT_EQ(setScale(o.view, 2), abi::kResultOk);
  const abi::ViewRect two{0, 0, 390, 178};
  EXPECT_EQ(viewSize(o.view), two);
  frame_.resizes.clear();
  for (float bad : {0.49f, 8.01f}) {
    EXPECT_EQ(setScale(o.view, bad), abi::kResultFalse) << bad;
  }
  EXPECT_EQ(setScale(o.view, 0), abi::kInvalidArgument);
  EXPECT_TRUE(frame_.resizes.empty());

  // A host that refuses the size: the window keeps its size, and the editor
  // takes no other size than the one it has.
  frame_.resizeAnswer = abi::kResultFalse;
  EXPECT_EQ(setScale(o.view, 3), abi::kResultFalse);
  ASSERT_EQ(frame_.resizes.size(), 1u);
  EXPECT_EQ(viewSize(o.view), two);
  loop_.Tick();
  xcb_get_geometry_reply_t g = x_.Geometry(o.child);
  EXPECT_EQ(g.width, 390);
  EXPECT_EQ(g.height, 178);
  abi::ViewRect three{0, 0, 585, 267}, one{0, 0, kWidth, kHeight};
  EXPECT_EQ(o.view.vtbl()->onSize(o.view.get(), &three), abi::kResultFalse);
  EXPECT_EQ(o.view.vtbl()->onSize(o.view.get(), &one), abi::kResultFalse);
  EXPECT_EQ(viewSize(o.view), two);
  EXPECT_EQ(x_.Geometry(o.child).width, 390);
}

TEST_F(FlangerEditorTest, AFactorSetBeforeAttachingIsAskedForAtAttachment) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    Instance in = instance(Edition::kModern);
    Ref<abi::IPlugView> v = view(in, &frame_);
    ASSERT_TRUE(v);
    frame_.resizes.clear();
    ASSERT_EQ(setScale(v, 2), abi::kResultOk);
    EXPECT_TRUE(frame_.resizes.empty());
    frame_.resizeAnswer = granted ? abi::kResultOk : abi::kResultFalse;
    ASSERT_EQ(attach(v, parent_), abi::kResultOk);
    ASSERT_EQ(frame_.resizes.size(), 1u);
    EXPECT_EQ(frame_.resizes[0], (abi::ViewRect{0, 0, 390, 178}));
    const xcb_window_t child = x_.Child(parent_);
    loop_.Tick();
    const int want = granted ? 390 : kWidth;
    EXPECT_EQ(x_.Geometry(child).width, want);
    EXPECT_EQ(viewSize(v).right, want);
    EXPECT_EQ(shown(child).width, want);
    if (!granted) {
      // The editor stays at 195 x 89 and accepts nothing else.
      abi::ViewRect two{0, 0, 390, 178};
      EXPECT_EQ(v.vtbl()->onSize(v.get(), &two), abi::kResultFalse);
    }
    frame_.resizeAnswer = abi::kResultOk;
  }
}

// What a host's window shows, written as PNG for a look: the standard
// edition at scale 1 and 2, the classic one at scale 1.
// Binary PPM: every image viewer opens it, and the test needs no codec of the
// plug-in's internals.
bool writePPM(const std::filesystem::path& file, const Pixels& p) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
  for (uint32_t w : p.words) {
    const char rgb[3] = {char(w >> 16), char(w >> 8), char(w)};
    out.write(rgb, 3);
  }
  return bool(out);
}

TEST_F(FlangerEditorTest, WritesTheWindowsForALook) {
  const std::filesystem::path dir = FLANGER_EDITOR_DIR;
  std::filesystem::create_directories(dir);
  const struct {
    Edition edition;
    float factor;
    const char* file;
  } looks[] = {{Edition::kModern, 1, "editor-standard-1x.ppm"},
               {Edition::kModern, 2, "editor-standard-2x.ppm"},
               {Edition::kClassic, 1, "editor-classic-1x.ppm"}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.file);
    Open o = open(l.edition);
    if (l.factor != 1) {
      ASSERT_EQ(setScale(o.view, l.factor), abi::kResultOk);
    }
    setPlain(o.in, kDepth, 62.5);
    setPlain(o.in, kSpeed, 1.3);
    EXPECT_TRUE(writePPM(dir / l.file, shown(o.child)));
  }
}

// --- Many windows ---

TEST_F(FlangerEditorTest, AThousandOpenCloseCyclesLeaveNothingBehind) {
  constexpr int kCycles = 1000;
  Instance a = instance(Edition::kModern);
  Instance c = instance(Edition::kClassic);
  const int fds = OpenFds();
  for (int i = 0; i < kCycles; ++i) {
    Ref<abi::IPlugView> va = view(a, &frame_);
    ASSERT_TRUE(va);
    ASSERT_EQ(attach(va, parent_), abi::kResultOk);
    Ref<abi::IPlugView> vc;
    if (i % 4 == 0) {
      // A second editor open at the same time, scaled.
      vc = view(c, &frame_);
      ASSERT_TRUE(vc);
      if (i % 8 == 0) {
        ASSERT_EQ(setScale(vc, 2), abi::kResultOk);
      }
      ASSERT_EQ(attach(vc, parent_), abi::kResultOk);
      ASSERT_EQ(loop_.timers.size(), 2u);
    }
    setPlain(a, kDepth, 1 + i % 100);
    loop_.Tick();
    if (vc && i % 8 == 4) {
      ASSERT_EQ(vc.vtbl()->removed(vc.get()), abi::kResultOk);
    }
    vc.reset();
    if (i % 2 == 0) {
      ASSERT_EQ(va.vtbl()->removed(va.get()), abi::kResultOk);
    }
    va.reset();  // released without removed in odd cycles
    ASSERT_TRUE(loop_.timers.empty());
  }
  EXPECT_EQ(x_.Child(parent_), 0u);
  EXPECT_EQ(OpenFds(), fds);
  EXPECT_EQ(loop_.refs, 1);
  EXPECT_EQ(frame_.refs, 1);
  EXPECT_TRUE(handler_.edits.empty());
}

}  // namespace
}  // namespace tests::flanger
