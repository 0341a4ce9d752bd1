// The editor's plug view through the C ABI: creation, interfaces and
// references, attachment, sizes and scale, input, run-loop timers, edit
// gestures and dirty marking, driven with a fake plug frame, run loop and
// component handler against the test module's logging editors; then the
// misuse real hosts commit, and repeated open-close cycles.
#include <cmath>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "tests/e2e/blocks.h"
#include "tests/module/classes.h"
#include "tovrak/bridge/abi/view.h"

namespace tests::e2e {
namespace {

constexpr char kX11[] = "X11EmbedWindowID";
constexpr uintptr_t kParent = 0x1234;

// One plug view held by the test as the host.
struct View {
  Ref<abi::IPlugView> ref;

  const abi::IPlugViewVtbl* v() const { return ref.vtbl(); }
  explicit operator bool() const { return bool(ref); }
  abi::tresult attach(uintptr_t parent = kParent, const char* type = kX11) const {
    return v()->attached(ref.get(), reinterpret_cast<void*>(parent), type);
  }
  abi::tresult removed() const { return v()->removed(ref.get()); }
  abi::tresult supports(const char* type) const { return v()->isPlatformTypeSupported(ref.get(), type); }
  // Runs one of the test editor's commands (see classes.h).
  abi::tresult cmd(const std::string& command) const { return supports(("cmd:" + command).c_str()); }
  abi::tresult setFrame(FakePlugFrame* frame) const {
    return v()->setFrame(ref.get(), frame ? frame->face() : nullptr);
  }
  abi::ViewRect size() const {
    abi::ViewRect r{-1, -1, -1, -1};
    EXPECT_EQ(v()->getSize(ref.get(), &r), abi::kResultOk);
    return r;
  }
  abi::tresult onSize(abi::ViewRect r) const { return v()->onSize(ref.get(), &r); }
  // The content-scale face with a reference of its own, or null.
  Ref<abi::IPlugViewContentScaleSupport> scale() const {
    void* obj = nullptr;
    Query(ref.get(), abi::kIID_IPlugViewContentScaleSupport, &obj);
    return Ref<abi::IPlugViewContentScaleSupport>(static_cast<abi::IPlugViewContentScaleSupport*>(obj));
  }
};

View createView(const Instance& in, const char* name = "editor") {
  return View{Ref<abi::IPlugView>(in.e()->createView(in.ctrl.get(), name))};
}

// A view of the instance's editor with the host's frame set, as a host sets
// it before attaching; null when no view is made.
View framedView(const Instance& in, FakePlugFrame& frame) {
  View v = createView(in);
  if (v) v.setFrame(&frame);
  return v;
}

// Every timer is stopped, and the run loop holds only the host's own
// reference again.
::testing::AssertionResult noTimersLeft(const FakeRunLoop& loop) {
  if (!loop.timers.empty()) return ::testing::AssertionFailure() << loop.timers.size() << " timers left";
  if (loop.refs != 1) return ::testing::AssertionFailure() << "the run loop's count is " << loop.refs;
  return ::testing::AssertionSuccess();
}

// The editor's lines, without the prefix.
std::vector<std::string> editorLines(const std::string& log) { return LinesOf(log, "editor: "); }

class EditorTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }

  Instance instance(const char* id = module::ClassEditor) { return create(id); }

  StderrCapture quiet_;
};

TEST_F(EditorTest, OnlyAnEditorOfAUsableSizeMakesAView) {
  const struct {
    const char* id;
    const char* name;
    bool view;
    const char* why;
  } cases[] = {
      {module::ClassPlain, "editor", false, "no editor provider"},
      {module::ClassEditorNone, "editor", false, "the provider gives no editor"},
      {module::ClassEditorFlat, "editor", false, "initial size 0 by 89"},
      {module::ClassEditor, "Editor", false, "the name is compared exactly"},
      {module::ClassEditor, nullptr, false, "no name"},
      {module::ClassEditor, "editor", true, ""},
      {module::ClassEditorBasic, "editor", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + (c.name ? c.name : "(null)") + " " + c.why);
    StderrCapture capture;
    Instance in = instance(c.id);
    {
      View v = createView(in, c.name);
      EXPECT_EQ(bool(v), c.view);
    }
    std::string log = capture.Take();
    // Nothing made, or everything made has gone again.
    EXPECT_EQ(CountOf(log, "editor: CreateEditor handles=0\n"), c.name && std::string(c.name) == "editor" &&
                                                                        std::string(c.id) != module::ClassPlain
                                                                    ? 1u
                                                                    : 0u)
        << log;
    EXPECT_EQ(CountOf(log, "editor: destroyed handles=0\n"), CountOf(log, "editor: destroyed"));
    if (c.view) {
      EXPECT_EQ(CountOf(log, "host: IEditController.createView 0 0 0 0\n"), 1u);
    }
  }
}

TEST_F(EditorTest, TheViewHoldsItsInstanceAndSharesOneCountBetweenItsFaces) {
  StderrCapture capture;
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  // One host reference on the view; the view holds the controller.
  EXPECT_EQ(AddRef(v.ref.get()), 2u);
  EXPECT_EQ(Release(v.ref.get()), 1u);

  // The scalable editor's view offers the content-scale face, which counts
  // against the same total and answers for the same object.
  Ref<abi::IPlugViewContentScaleSupport> scale = v.scale();
  ASSERT_TRUE(scale);
  EXPECT_EQ(AddRef(scale.get()), 3u);
  EXPECT_EQ(Release(v.ref.get()), 2u);
  void* back = nullptr;
  ASSERT_EQ(Query(scale.get(), abi::kIID_IPlugView, &back), abi::kResultOk);
  EXPECT_EQ(back, v.ref.get());
  EXPECT_EQ(Release(back), 2u);
  void* unknown = nullptr;
  ASSERT_EQ(Query(scale.get(), abi::kIID_FUnknown, &unknown), abi::kResultOk);
  EXPECT_EQ(unknown, v.ref.get());
  Release(unknown);

  // Missing arguments and foreign interfaces.
  void* obj = reinterpret_cast<void*>(1);
  auto* q = v.v()->unknown.queryInterface;
  EXPECT_EQ(q(v.ref.get(), ID(abi::kIID_IPlugView), nullptr), abi::kInvalidArgument);
  EXPECT_EQ(q(v.ref.get(), nullptr, &obj), abi::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(q(v.ref.get(), ID(abi::kIID_IEditController), &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);

  // The instance outlives the host's references to it while the view lives.
  in = Instance{};
  EXPECT_EQ(CountOf(capture.Take(), "processor: Terminate"), 0u);
  StderrCapture after;
  EXPECT_EQ(v.size(), (abi::ViewRect{0, 0, module::EditorWidth, module::EditorHeight}));
  scale.reset();
  v.ref.reset();
  std::string log = after.Take();
  EXPECT_EQ(CountOf(log, "processor: Terminate"), 1u);
  EXPECT_LT(log.find("editor: destroyed"), log.find("processor: Terminate"));

  // The basic editor cannot scale: no content-scale face.
  Instance basic = instance(module::ClassEditorBasic);
  View b = createView(basic);
  ASSERT_TRUE(b);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(Query(b.ref.get(), abi::kIID_IPlugViewContentScaleSupport, &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(AddRef(b.ref.get()), 2u);
  EXPECT_EQ(Release(b.ref.get()), 1u);
}

TEST_F(EditorTest, AttachmentFollowsTheStateAndThePlatform) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.setFrame(&frame), abi::kResultOk);

  EXPECT_EQ(v.supports(kX11), abi::kResultTrue);
  EXPECT_EQ(v.supports("HWND"), abi::kResultFalse);
  EXPECT_EQ(v.supports(nullptr), abi::kResultFalse);

  StderrCapture capture;
  EXPECT_EQ(v.removed(), abi::kResultFalse);  // never attached
  EXPECT_EQ(v.attach(0), abi::kInvalidArgument);
  EXPECT_EQ(v.attach(kParent, nullptr), abi::kInvalidArgument);
  EXPECT_EQ(v.attach(kParent, "HWND"), abi::kResultFalse);  // stays detached
  EXPECT_EQ(v.attach(), abi::kResultOk);
  EXPECT_EQ(v.attach(), abi::kResultFalse);  // already attached
  EXPECT_EQ(v.removed(), abi::kResultOk);
  EXPECT_EQ(v.removed(), abi::kResultFalse);
  EXPECT_EQ(v.attach(), abi::kResultOk);  // attachable again
  EXPECT_EQ(v.removed(), abi::kResultOk);
  std::string log = capture.Take();

  const std::vector<std::string> want = {
      "Attach X11EmbedWindowID 4660", "StartTimer 40000000: ok", "Remove",
      "Attach X11EmbedWindowID 4660", "StartTimer 40000000: ok", "Remove",
  };
  EXPECT_EQ(editorLines(log), want) << log;
  // Argument errors come before the trace; every other call is traced.
  EXPECT_EQ(CountOf(log, "host: IPlugView.attached 0 0 0 0\n"), 4u);
  EXPECT_EQ(CountOf(log, "host: IPlugView.removed 0 0 0 0\n"), 4u);
  EXPECT_TRUE(noTimersLeft(loop));
}

TEST_F(EditorTest, AFailedOrFaultingAttachLeavesNoTimer) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  for (uintptr_t parent : {module::EditorParentFail, module::EditorParentFault}) {
    SCOPED_TRACE(parent);
    StderrCapture capture;
    EXPECT_EQ(v.attach(parent), abi::kResultFalse);
    std::string log = capture.Take();
    EXPECT_EQ(CountOf(log, "editor: StartTimer 40000000: ok"), 1u) << log;
    EXPECT_TRUE(noTimersLeft(loop));
    EXPECT_EQ(CountOf(log, "tovrak: panic in GoPlugViewAttach: attach fault"),
              parent == module::EditorParentFault ? 1u : 0u);
    EXPECT_EQ(CountOf(log, "editor: Remove"), 0u);
  }
  // Detached again: a good attach works.
  EXPECT_EQ(v.attach(), abi::kResultOk);
  EXPECT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(v.removed(), abi::kResultOk);
  EXPECT_TRUE(loop.timers.empty());
}

TEST_F(EditorTest, TimersRunOnTheHostRunLoopUntilStopped) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);

  StderrCapture capture;
  // Before attachment: refused whatever the frame.
  v.cmd("t 40000000");
  v.setFrame(&frame);
  v.cmd("t 40000000");
  ASSERT_EQ(v.attach(), abi::kResultOk);
  ASSERT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(loop.timers[0].second, 40u);
  // Intervals round up to whole milliseconds; 0 is refused.
  v.cmd("t 1500000");
  v.cmd("t 1");
  v.cmd("t 0");
  v.cmd("t -5");
  ASSERT_EQ(loop.timers.size(), 3u);
  EXPECT_EQ(loop.timers[1].second, 2u);
  EXPECT_EQ(loop.timers[2].second, 1u);
  EXPECT_EQ(loop.refs, 4);  // one per timer

  loop.Tick();
  v.cmd("s");  // stops the 1 ns timer (twice: harmless)
  EXPECT_EQ(loop.timers.size(), 2u);
  loop.Tick();
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "StartTimer 40000000: not implemented",
      "StartTimer 40000000: not implemented",
      "Attach X11EmbedWindowID 4660",
      "StartTimer 40000000: ok",
      "StartTimer 1500000: ok",
      "StartTimer 1: ok",
      "StartTimer 0: invalid argument",
      "StartTimer -5: invalid argument",
      "tick 1",
      "tick 2",
      "tick 3",
      "stopped",
      "tick 4",
      "tick 5",
  };
  EXPECT_EQ(editorLines(log), want) << log;

  // removed stops the rest and gives back every run-loop reference.
  EXPECT_EQ(v.removed(), abi::kResultOk);
  EXPECT_TRUE(noTimersLeft(loop));
  StderrCapture later;
  loop.Tick();
  EXPECT_EQ(CountOf(later.Take(), "tick"), 0u);
}

TEST_F(EditorTest, WithoutARunLoopNoTimerStarts) {
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  FakePlugFrame bare;  // offers no run loop
  FakeRunLoop refusing;
  refusing.registerAnswer = abi::kResultFalse;
  FakePlugFrame refused(&refusing);
  for (FakePlugFrame* f : {static_cast<FakePlugFrame*>(nullptr), &bare, &refused}) {
    StderrCapture capture;
    v.setFrame(f);
    EXPECT_EQ(v.attach(), abi::kResultOk);  // this editor goes on without a timer
    EXPECT_EQ(v.removed(), abi::kResultOk);
    EXPECT_EQ(CountOf(capture.Take(), "editor: StartTimer 40000000: not implemented"), 1u);
  }
  // A refused timer leaves the run loop's count as it was.
  EXPECT_TRUE(noTimersLeft(refusing));
  v.setFrame(nullptr);
  EXPECT_EQ(bare.refs, 1);
  EXPECT_EQ(refused.refs, 1);
}

TEST_F(EditorTest, ATimerStoppedInsideItsTickEndsThere) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  StderrCapture capture;
  v.cmd("c");
  loop.Tick();
  EXPECT_TRUE(noTimersLeft(loop));
  loop.Tick();
  EXPECT_EQ(editorLines(capture.Take()), (std::vector<std::string>{"tick 1", "closed in tick"}));
  EXPECT_EQ(v.removed(), abi::kResultOk);
}

TEST_F(EditorTest, SizesFromTheHostAndTheEditor) {
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  const int32_t w = module::EditorWidth, h = module::EditorHeight;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(v.size(), (abi::ViewRect{0, 0, w, h}));
  EXPECT_EQ(v.v()->getSize(v.ref.get(), nullptr), abi::kInvalidArgument);

  // onSize: the host's rectangle is taken whole when the editor accepts it.
  const struct {
    abi::ViewRect r;
    abi::tresult want;
  } sizes[] = {
      {{10, 20, 5, 120}, abi::kInvalidArgument},           // right < left
      {{10, 20, 10, 120}, abi::kInvalidArgument},          // zero width
      {{0, 0, 100, 0}, abi::kInvalidArgument},             // zero height
      {{kMin, 0, kMax, 100}, abi::kInvalidArgument},       // width beyond 32 bits
      {{0, kMin, 100, kMax}, abi::kInvalidArgument},       // height beyond 32 bits
      {{0, 0, module::EditorRefusedWidth, 50}, abi::kResultFalse},
      {{10, 20, 410, 220}, abi::kResultOk},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(::testing::Message() << c.r);
    abi::ViewRect before = v.size();
    EXPECT_EQ(v.onSize(c.r), c.want);
    EXPECT_EQ(v.size(), c.want == abi::kResultOk ? c.r : before);
  }
  EXPECT_EQ(v.v()->onSize(v.ref.get(), nullptr), abi::kInvalidArgument);

  // checkSizeConstraint keeps left and top and takes the editor's size.
  EXPECT_EQ(v.v()->canResize(v.ref.get()), abi::kResultTrue);
  const struct {
    abi::ViewRect in;
    abi::tresult want;
    abi::ViewRect out;
  } checks[] = {
      {{5, 6, 55, 26}, abi::kResultOk, {5, 6, 105, 56}},            // raised to 100 by 50
      {{5, 6, 5, 6}, abi::kResultOk, {5, 6, 105, 56}},              // 0 by 0 still goes to the editor
      {{0, 0, 5000, 300}, abi::kResultOk, {0, 0, 1000, 300}},       // width lowered
      {{0, 0, module::EditorNoSizeWidth, 300}, abi::kResultFalse, {0, 0, module::EditorNoSizeWidth, 300}},
      {{kMax - 50, 0, kMax, 300}, abi::kResultFalse, {kMax - 50, 0, kMax, 300}},  // right would overflow
      {{kMin, 0, kMax, 300}, abi::kInvalidArgument, {kMin, 0, kMax, 300}},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(::testing::Message() << c.in);
    abi::ViewRect r = c.in;
    EXPECT_EQ(v.v()->checkSizeConstraint(v.ref.get(), &r), c.want);
    EXPECT_EQ(r, c.out);
  }
  EXPECT_EQ(v.v()->checkSizeConstraint(v.ref.get(), nullptr), abi::kInvalidArgument);

  // An editor that is not resizable refuses both.
  Instance basic = instance(module::ClassEditorBasic);
  View b = createView(basic);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.v()->canResize(b.ref.get()), abi::kResultFalse);
  abi::ViewRect r{0, 0, 300, 300};
  EXPECT_EQ(b.v()->checkSizeConstraint(b.ref.get(), &r), abi::kResultFalse);
  EXPECT_EQ(r, (abi::ViewRect{0, 0, 300, 300}));
  EXPECT_EQ(b.onSize({0, 0, 300, 150}), abi::kResultOk);  // onSize is not tied to resizability
}

TEST_F(EditorTest, ResizeRequestsGoToThePlugFrame) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  StderrCapture capture;
  v.cmd("r 300 150");  // no frame yet
  v.setFrame(&frame);
  // The host answers with onSize; the rectangle changes only then.
  frame.onResize = [](abi::IPlugView* view, const abi::ViewRect& r) {
    abi::ViewRect copy = r;
    view->lpVtbl->onSize(view, &copy);
  };
  ASSERT_EQ(v.onSize({10, 20, 210, 120}), abi::kResultOk);
  v.cmd("r 300 150");
  EXPECT_EQ(v.size(), (abi::ViewRect{10, 20, 310, 170}));
  frame.onResize = nullptr;
  frame.resizeAnswer = abi::kResultFalse;
  v.cmd("r 400 200");
  EXPECT_EQ(v.size(), (abi::ViewRect{10, 20, 310, 170}));
  frame.resizeAnswer = abi::kResultOk;
  v.cmd("r 0 150");
  v.cmd("r 300 -1");
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  ASSERT_EQ(v.onSize({kMax - 100, 0, kMax, 100}), abi::kResultOk);
  v.cmd("r 101 100");  // right would pass the largest coordinate
  v.cmd("r 100 100");
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "RequestResize 300x150: host resizeView returned 1",
      "Resize 200x100",
      "Resize 300x150",
      "RequestResize 300x150: ok",
      "RequestResize 400x200: host resizeView returned 1",
      "RequestResize 0x150: invalid argument",
      "RequestResize 300x-1: invalid argument",
      "Resize 100x100",
      "RequestResize 101x100: invalid argument",
      "RequestResize 100x100: ok",
  };
  EXPECT_EQ(editorLines(log), want) << log;
  ASSERT_EQ(frame.resizes.size(), 3u);
  EXPECT_EQ(frame.resizes[0], (abi::ViewRect{10, 20, 310, 170}));
  EXPECT_EQ(frame.resizes[1], (abi::ViewRect{10, 20, 410, 220}));
  EXPECT_EQ(frame.resizes[2], (abi::ViewRect{kMax - 100, 0, kMax, 100}));
  // Each request held the frame only for its duration.
  EXPECT_EQ(frame.refs, 2);
  v.setFrame(nullptr);
  EXPECT_EQ(frame.refs, 1);
}

TEST_F(EditorTest, TheFrameIsHeldOnceAndDroppedWithNone) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop), other(&loop);
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  EXPECT_EQ(v.setFrame(&frame), abi::kResultOk);
  EXPECT_EQ(v.setFrame(&frame), abi::kResultOk);
  EXPECT_EQ(frame.refs, 2);
  EXPECT_EQ(v.setFrame(&other), abi::kResultOk);
  EXPECT_EQ(frame.refs, 1);
  EXPECT_EQ(other.refs, 2);
  EXPECT_EQ(v.setFrame(nullptr), abi::kResultOk);
  EXPECT_EQ(other.refs, 1);
  // Without a frame: no resize and no timer.
  StderrCapture capture;
  EXPECT_EQ(v.attach(), abi::kResultOk);
  v.cmd("r 300 150");
  EXPECT_EQ(v.removed(), abi::kResultOk);
  std::string log = capture.Take();
  EXPECT_EQ(CountOf(log, "editor: StartTimer 40000000: not implemented"), 1u) << log;
  EXPECT_EQ(CountOf(log, "editor: RequestResize 300x150: host resizeView returned 1"), 1u) << log;
  // A frame still set at the last release is released with the view.
  v.setFrame(&frame);
  EXPECT_EQ(frame.refs, 2);
  v.ref.reset();
  EXPECT_EQ(frame.refs, 1);
  EXPECT_EQ(loop.refs, 1);
}

TEST_F(EditorTest, ContentScaleFactors) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  Ref<abi::IPlugViewContentScaleSupport> scale = v.scale();
  ASSERT_TRUE(scale);
  auto set = [&](float f) { return scale.vtbl()->setContentScaleFactor(scale.get(), f); };

  StderrCapture capture;
  for (float bad : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(set(bad), abi::kInvalidArgument) << bad;
  }
  EXPECT_EQ(set(2.0f), abi::kResultOk);  // detached: the editor only remembers it
  EXPECT_EQ(set(5.0f), abi::kResultFalse);
  EXPECT_TRUE(frame.resizes.empty());
  ASSERT_EQ(v.attach(), abi::kResultOk);
  EXPECT_EQ(set(1.5f), abi::kResultOk);
  frame.resizeAnswer = abi::kResultFalse;
  EXPECT_EQ(set(3.0f), abi::kResultFalse);  // the host refused the size
  EXPECT_EQ(v.removed(), abi::kResultOk);
  std::string log = capture.Take();
  EXPECT_EQ(CountOf(log, "editor: SetScaleFactor"), 4u) << log;  // bad factors never reach it
  ASSERT_EQ(frame.resizes.size(), 2u);
  EXPECT_EQ(frame.resizes[0], (abi::ViewRect{0, 0, 300, 150}));
  EXPECT_EQ(frame.resizes[1], (abi::ViewRect{0, 0, 600, 300}));
}

TEST_F(EditorTest, InputReachesOnlyAnAttachedEditorThatTakesInput) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  auto all = [](const View& view) {
    return std::vector<abi::tresult>{
        view.v()->onKeyDown(view.ref.get(), u'a', 65, 3),
        view.v()->onKeyUp(view.ref.get(), u'\u00e9', -2, 1),
        view.v()->onWheel(view.ref.get(), 1.5f),
        view.v()->onWheel(view.ref.get(), -0.25f),
        view.v()->onFocus(view.ref.get(), 1),
        view.v()->onFocus(view.ref.get(), 0),
    };
  };
  const std::vector<abi::tresult> refused(6, abi::kResultFalse);

  StderrCapture capture;
  EXPECT_EQ(all(v), refused);  // detached
  ASSERT_EQ(v.attach(), abi::kResultOk);
  EXPECT_EQ(all(v), (std::vector<abi::tresult>{0, 1, 0, 1, 0, 0}));
  ASSERT_EQ(v.removed(), abi::kResultOk);
  EXPECT_EQ(all(v), refused);
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "Attach X11EmbedWindowID 4660", "StartTimer 40000000: ok", "OnKey 97 65 3 1", "OnKey 233 -2 1 0",
      "OnWheel 1.5",  "OnWheel -0.25", "OnFocus 1", "OnFocus 0", "Remove",
  };
  EXPECT_EQ(editorLines(log), want) << log;

  // An attached editor without input.
  Instance basicInstance = instance(module::ClassEditorBasic);
  View basic = createView(basicInstance);
  ASSERT_TRUE(basic);
  ASSERT_EQ(basic.attach(), abi::kResultOk);
  EXPECT_EQ(all(basic), refused);
  EXPECT_EQ(basic.removed(), abi::kResultOk);
}

TEST_F(EditorTest, EditGesturesReachTheParametersAndTheHostInOrder) {
  FakeComponentHandler handler;
  Instance in = instance();
  ASSERT_EQ(in.e()->setComponentHandler(in.ctrl.get(), handler.face()), abi::kResultOk);
  View v = createView(in);
  ASSERT_TRUE(v);

  StderrCapture capture;
  v.cmd("b 1");
  v.cmd("p 1 0.4");
  v.cmd("p 1 1.7");   // clamped, and the host is told the clamped value
  v.cmd("p 1 -3");
  v.cmd("e 1");
  v.cmd("p 1 nan");   // refused: the host hears nothing
  v.cmd("b 99");      // no such parameter
  v.cmd("p 99 0.5");
  v.cmd("e 99");
  v.cmd("p 2 0.75");  // not paired with a begin: passed on as it is
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "BeginEdit 1: ok",
      "PerformEdit 1 0.4: ok",
      "PerformEdit 1 1.7: ok",
      "PerformEdit 1 -3: ok",
      "EndEdit 1: ok",
      "PerformEdit 1 NaN: invalid argument",
      "BeginEdit 99: invalid argument",
      "PerformEdit 99 0.5: invalid argument",
      "EndEdit 99: invalid argument",
      "PerformEdit 2 0.75: ok",
  };
  EXPECT_EQ(editorLines(log), want) << log;
  EXPECT_EQ(LinesOf(log, "processor: "),
            (std::vector<std::string>{"ControllerParameterChanged 1 0.4", "ControllerParameterChanged 1 1",
                                      "ControllerParameterChanged 1 0", "ControllerParameterChanged 2 0.75"}));
  const std::vector<std::tuple<char, uint32_t, double>> edits = {
      {'b', 1, 0}, {'p', 1, 0.4}, {'p', 1, 1}, {'p', 1, 0}, {'e', 1, 0}, {'p', 2, 0.75}};
  std::vector<std::tuple<char, uint32_t, double>> got;
  for (const auto& e : handler.edits) got.emplace_back(e.kind, e.id, e.value);
  EXPECT_EQ(got, edits);
  EXPECT_EQ(in.get(module::EditorLevel), 0.0);
  EXPECT_EQ(in.get(module::EditorPan), 0.75);

  // The program parameter selects a program (at once: processing is off).
  handler.edits.clear();
  StderrCapture program;
  v.cmd("p " + std::to_string(module::ProgramParameterID) + " 1");
  EXPECT_EQ(CountOf(program.Take(), "processor: ApplyFactoryProgram 1"), 1u);
  ASSERT_EQ(handler.edits.size(), 1u);
  EXPECT_EQ(handler.edits[0].id, module::ProgramParameterID);

  // Without a handler the gestures still set the parameters.
  ASSERT_EQ(in.e()->setComponentHandler(in.ctrl.get(), nullptr), abi::kResultOk);
  handler.edits.clear();
  StderrCapture bare;
  v.cmd("b 1");
  v.cmd("p 1 0.6");
  v.cmd("e 1");
  EXPECT_EQ(editorLines(bare.Take()),
            (std::vector<std::string>{"BeginEdit 1: ok", "PerformEdit 1 0.6: ok", "EndEdit 1: ok"}));
  EXPECT_TRUE(handler.edits.empty());
  EXPECT_EQ(in.get(module::EditorLevel), 0.6);
  v.ref.reset();
  EXPECT_EQ(handler.refs, 1);
}

TEST_F(EditorTest, DirtyMarkingNeedsTheSecondHandlerInterface) {
  Instance in = instance();
  View v = createView(in);
  ASSERT_TRUE(v);
  FakeComponentHandler plain, second, refusing;
  second.offersHandler2 = true;
  refusing.offersHandler2 = true;
  refusing.dirtyAnswer = abi::kResultFalse;
  const struct {
    FakeComponentHandler* handler;
    const char* want;
    int dirties;
  } cases[] = {
      {nullptr, "not implemented", 0},
      {&plain, "not implemented", 0},
      {&second, "ok", 1},
      {&refusing, "not implemented", 1},
  };
  for (const auto& c : cases) {
    in.e()->setComponentHandler(in.ctrl.get(), c.handler ? c.handler->face() : nullptr);
    StderrCapture capture;
    v.cmd("d");
    EXPECT_EQ(editorLines(capture.Take()), std::vector<std::string>{std::string("MarkDirty: ") + c.want});
    if (c.handler == nullptr) continue;
    EXPECT_EQ(c.handler->dirties, c.dirties);
    EXPECT_EQ(c.handler->refs, 2);  // only the instance's own reference remains
  }
  in.e()->setComponentHandler(in.ctrl.get(), nullptr);
  EXPECT_EQ(refusing.refs, 1);
}

// --- What real hosts do wrong ---

TEST_F(EditorTest, AViewReleasedWhileAttachedRemovesItsEditorFirst) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  v.cmd("t 10000000");
  v.cmd("R");  // Remove asks for a resize: the view is going, so it cannot
  loop.Tick();
  ASSERT_EQ(loop.timers.size(), 2u);

  StderrCapture capture;
  v.ref.reset();  // no removed
  std::string log = capture.Take();
  EXPECT_EQ(editorLines(log), (std::vector<std::string>{"Remove", "RequestResize in Remove: not implemented",
                                                         "destroyed handles=0"}))
      << log;
  EXPECT_TRUE(noTimersLeft(loop));
  EXPECT_EQ(frame.refs, 1);
  EXPECT_TRUE(frame.resizes.empty());
}

TEST_F(EditorTest, ALateTimerCallReachesNothing) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  ASSERT_EQ(loop.timers.size(), 1u);
  // A host whose run loop still holds the handler after unregistering it.
  abi::ITimerHandler* handler = loop.timers[0].first;
  void* same = nullptr;
  ASSERT_EQ(Query(handler, abi::kIID_ITimerHandler, &same), abi::kResultOk);
  EXPECT_EQ(same, handler);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(Query(handler, abi::kIID_IPlugView, &none), abi::kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(handler->lpVtbl->unknown.queryInterface(handler, nullptr, &none), abi::kInvalidArgument);

  ASSERT_EQ(v.removed(), abi::kResultOk);
  EXPECT_EQ(v.removed(), abi::kResultFalse);  // removed twice
  StderrCapture capture;
  handler->lpVtbl->onTimer(handler);
  v.ref.reset();
  handler->lpVtbl->onTimer(handler);  // after the view, too
  std::string log = capture.Take();
  EXPECT_EQ(CountOf(log, "tick"), 0u) << log;
  EXPECT_EQ(CountOf(log, "panic"), 0u) << log;
  EXPECT_EQ(Release(handler), 0u);  // the last reference frees it
  EXPECT_EQ(loop.refs, 1);
}

TEST_F(EditorTest, TheRunLoopMayGoBeforeTheView) {
  FakeRunLoop loop;
  auto frame = std::make_unique<FakePlugFrame>(&loop);
  Instance in = instance();
  View v = framedView(in, *frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  // The host drops its frame while the timer runs; the timer keeps its own
  // hold on the run loop and still unregisters from it.
  v.setFrame(nullptr);
  EXPECT_EQ(frame->refs, 1);
  frame.reset();
  EXPECT_EQ(loop.refs, 2);
  StderrCapture capture;
  loop.Tick();
  v.cmd("t 5000000");  // no frame: no new timer
  EXPECT_EQ(v.removed(), abi::kResultOk);
  std::string log = capture.Take();
  EXPECT_EQ(editorLines(log), (std::vector<std::string>{"tick 1", "StartTimer 5000000: not implemented", "Remove"}))
      << log;
  EXPECT_TRUE(noTimersLeft(loop));
}

TEST_F(EditorTest, AViewReleasedInsideResizeViewLivesUntilItReturns) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  Ref<abi::IPlugViewContentScaleSupport> scale = v.scale();
  ASSERT_TRUE(scale);
  abi::IPlugViewContentScaleSupport* face = scale.release();
  // The host lets go of both faces inside resizeView.
  bool released = false;
  frame.onResize = [&](abi::IPlugView* view, const abi::ViewRect&) {
    EXPECT_EQ(view, v.ref.get());
    Release(face);
    v.ref.reset();
    released = true;
  };
  StderrCapture capture;
  EXPECT_EQ(face->lpVtbl->setContentScaleFactor(face, 2.0f), abi::kResultOk);
  std::string log = capture.Take();
  EXPECT_TRUE(released);
  EXPECT_EQ(editorLines(log), (std::vector<std::string>{"SetScaleFactor 2", "Remove", "destroyed handles=0"}))
      << log;
  EXPECT_TRUE(noTimersLeft(loop));
  EXPECT_EQ(frame.refs, 1);
}

TEST_F(EditorTest, AViewReleasedWhileItsEditorAttachesIsRemovedAfterwards) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  Instance in = instance();
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  abi::IPlugView* view = v.ref.release();
  frame.onResize = [&](abi::IPlugView*, const abi::ViewRect&) { Release(view); };
  StderrCapture capture;
  // The host's reference is gone when attached returns: the answer is no.
  EXPECT_EQ(view->lpVtbl->attached(view, reinterpret_cast<void*>(module::EditorParentResize), kX11),
            abi::kResultFalse);
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "Attach X11EmbedWindowID 20773", "StartTimer 40000000: ok", "RequestResize in Attach: ok", "Remove",
      "destroyed handles=0",
  };
  EXPECT_EQ(editorLines(log), want) << log;
  EXPECT_TRUE(noTimersLeft(loop));
  EXPECT_EQ(frame.refs, 1);
}

TEST_F(EditorTest, AViewReleasedInsideATickOutlivesTheTick) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  FakeComponentHandler handler;
  Instance in = instance();
  in.e()->setComponentHandler(in.ctrl.get(), handler.face());
  View v = framedView(in, frame);
  ASSERT_TRUE(v);
  ASSERT_EQ(v.attach(), abi::kResultOk);
  v.cmd("g");
  // The host closes the editor when it hears of the first edit.
  abi::IPlugView* view = v.ref.release();
  auto table = *handler.lpVtbl;
  static abi::IPlugView* toRelease;
  toRelease = view;
  table.beginEdit = [](void* self, uint32_t id) -> abi::tresult {
    static_cast<FakeComponentHandler*>(self)->edits.push_back({'b', id, 0});
    if (toRelease != nullptr) Release(std::exchange(toRelease, nullptr));
    return abi::kResultOk;
  };
  const abi::IComponentHandlerVtbl* original = handler.lpVtbl;
  handler.lpVtbl = &table;
  StderrCapture capture;
  loop.Tick();
  handler.lpVtbl = original;
  std::string log = capture.Take();
  const std::vector<std::string> want = {
      "tick 1", "Remove", "tick gesture: ok ok ok", "destroyed handles=0",
  };
  EXPECT_EQ(editorLines(log), want) << log;
  EXPECT_EQ(handler.edits.size(), 3u);
  EXPECT_TRUE(noTimersLeft(loop));
  EXPECT_EQ(frame.refs, 1);
}

TEST_F(EditorTest, TwoHundredOpenCloseCyclesLeaveNothingBehind) {
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  FakeComponentHandler handler;
  handler.offersHandler2 = true;
  Instance in = instance();
  in.e()->setComponentHandler(in.ctrl.get(), handler.face());
  constexpr int kCycles = 200;
  StderrCapture capture;
  for (int i = 0; i < kCycles; ++i) {
    View v = framedView(in, frame);
    ASSERT_TRUE(v);
    ASSERT_EQ(v.attach(), abi::kResultOk);
    v.cmd("g");
    if (i % 2 == 0) {
      v.cmd("t 16000000");
    } else {
      v.cmd("c");  // the only timer stops itself inside its first tick
    }
    loop.Tick();
    loop.Tick();
    if (i % 3 == 0) v.cmd("d");
    if (i % 4 == 3) {
      v.ref.reset();  // released without removed
    } else {
      ASSERT_EQ(v.removed(), abi::kResultOk);
    }
  }
  std::string log = capture.Take();
  EXPECT_EQ(CountOf(log, "editor: CreateEditor handles=0\n"), size_t(kCycles));
  EXPECT_EQ(CountOf(log, "editor: destroyed handles=0\n"), size_t(kCycles));
  EXPECT_EQ(CountOf(log, "editor: closed in tick"), size_t(kCycles / 2));
  EXPECT_EQ(CountOf(log, "panic"), 0u);
  EXPECT_TRUE(noTimersLeft(loop));
  EXPECT_EQ(frame.refs, 1);
  // Three edits a tick: four ticks in even cycles, one in odd ones.
  EXPECT_EQ(handler.edits.size(), size_t(kCycles / 2 * 3 * 4 + kCycles / 2 * 3));
  EXPECT_EQ(handler.refs, 2);
  in.e()->setComponentHandler(in.ctrl.get(), nullptr);
  EXPECT_EQ(handler.refs, 1);
}

}  // namespace
}  // namespace tests::e2e
