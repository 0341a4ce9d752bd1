// The handle table, and the plug-view callbacks where the host cannot reach
// them through a native view: dead and mistyped handles, and editors that
// refuse or fault while a view is made.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "testutil.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/editor.h"
#include "tovrak/pkg/plugin/handles.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {
namespace {

using testing::countOf;
using testing::fileComponent;
using testing::StderrCapture;

TEST(HandlesTest, KeysAreNeverZeroNorReusedAndDeadKeysFault) {
  const size_t before = liveHandles();
  auto text = std::make_shared<std::string>("text");
  uintptr_t a = newHandle(text);
  uintptr_t b = newHandle(std::make_shared<int>(7));
  EXPECT_NE(a, 0u);
  EXPECT_GT(b, a);
  EXPECT_EQ(liveHandles(), before + 2);
  EXPECT_EQ(lookupHandle<std::string>(a), text);
  EXPECT_EQ(*lookupHandle<int>(b), 7);
  EXPECT_THROW(lookupHandle<int>(a), std::runtime_error);  // another kind
  EXPECT_THROW(lookupHandle<std::string>(0), std::runtime_error);

  // A deleted key finds nothing, and its object lives while someone holds it.
  std::shared_ptr<int> held = lookupHandle<int>(b);
  deleteHandle(b);
  deleteHandle(b);  // harmless
  EXPECT_THROW(lookupHandle<int>(b), std::runtime_error);
  EXPECT_EQ(*held, 7);
  uintptr_t c = newHandle(std::make_shared<int>(8));
  EXPECT_GT(c, b);
  deleteHandle(a);
  deleteHandle(c);
  EXPECT_EQ(liveHandles(), before);
  EXPECT_EQ(text.use_count(), 1);
}

TEST(EditorContextTest, WithoutTheHostSideEverythingIsNotImplemented) {
  EditorContext ctx;
  auto [stop, err] = ctx.StartTimer(std::chrono::milliseconds(40), [] {});
  EXPECT_TRUE(err.Is(vst3::ErrNotImplemented()));
  EXPECT_FALSE(stop);
  EXPECT_TRUE(ctx.RequestResize({10, 10}).Is(vst3::ErrNotImplemented()));
  EXPECT_TRUE(ctx.MarkDirty().Is(vst3::ErrNotImplemented()));
  // No instance: every parameter is missing.
  EXPECT_TRUE(ctx.Parameters.BeginEdit(1).Is(vst3::ErrInvalidArgument()));
  EXPECT_TRUE(ctx.Parameters.PerformEdit(1, 0.5).Is(vst3::ErrInvalidArgument()));
  EXPECT_TRUE(ctx.Parameters.EndEdit(1).Is(vst3::ErrInvalidArgument()));
}

class plainEditor : public EditorView {
 public:
  base::Error Attach(EditorPlatform, uintptr_t) override { return {}; }
  EditorSize InitialSize() override { return {100, 50}; }
  void Remove() override {}
  base::Error Resize(EditorSize) override { return {}; }
  bool SupportsPlatform(EditorPlatform) override { return true; }
};

// Its editor faults when asked for its size, when fault is set.
class editorProcessor : public BaseProcessor, public EditorProvider {
 public:
  editorProcessor() { params->Add({param::New(1, "Level").Build()}); }
  std::shared_ptr<EditorView> CreateEditor(const EditorContext& ctx) override {
    if (fault) throw std::logic_error("no editor today");
    context = ctx;
    return std::make_shared<plainEditor>();
  }
  bool fault = false;
  EditorContext context;
};

// Never called through: the bridge only keeps it.
bridge::PlugView* const kNative = reinterpret_cast<bridge::PlugView*>(0x1000);

TEST(ViewCallbacksTest, DeadAndMistypedHandlesAreFaultsAnsweredAsFailure) {
  auto p = std::make_shared<editorProcessor>();
  uintptr_t n = fileComponent(p);
  uint8_t scalable = 0;
  const size_t before = liveHandles();
  uintptr_t view = GoEditControllerCreateView(n, kNative, &scalable);
  ASSERT_NE(view, 0u);
  EXPECT_EQ(scalable, 0);
  EXPECT_EQ(liveHandles(), before + 1);
  // Not scalable, not resizable: refused even though the host cannot ask.
  EXPECT_EQ(GoPlugViewScale(view, 2.0f), abi::kResultFalse);
  EXPECT_EQ(GoPlugViewScale(view, 0.0f), abi::kInvalidArgument);
  EXPECT_EQ(GoPlugViewCanResize(view), abi::kResultFalse);
  GoPlugViewDestroy(view);
  EXPECT_EQ(liveHandles(), before);

  // The dead key, and a live key of another kind (a tick taking a view).
  uintptr_t other = newHandle(std::make_shared<int>(1));
  abi::ViewRect rect{0, 0, 10, 10};
  const uintptr_t keys[] = {view, other};
  for (uintptr_t key : keys) {
    SCOPED_TRACE(key);
    StderrCapture capture;
    EXPECT_EQ(GoPlugViewSupportsPlatform(key, "X11EmbedWindowID"), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewAttach(key, 5, "X11EmbedWindowID"), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewRemove(key), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewGetSize(key, &rect), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewResize(key, &rect), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewCanResize(key), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewConstrainSize(key, &rect), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewWheel(key, 1.0f), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewKey(key, 'a', 0, 0, 1), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewFocus(key, 1), abi::kResultFalse);
    EXPECT_EQ(GoPlugViewScale(key, 1.0f), abi::kResultFalse);
    GoPlugViewDestroy(key);
    GoPlugViewTimerTick(key);
    std::string log = capture.Take();
    for (const char* name :
         {"GoPlugViewSupportsPlatform", "GoPlugViewAttach", "GoPlugViewRemove", "GoPlugViewGetSize",
          "GoPlugViewResize", "GoPlugViewCanResize", "GoPlugViewConstrainSize", "GoPlugViewWheel", "GoPlugViewKey",
          "GoPlugViewFocus", "GoPlugViewScale", "GoPlugViewDestroy", "GoPlugViewTimerTick"}) {
      EXPECT_EQ(countOf(log, std::string("tovrak: panic in ") + name + ": invalid handle"), 1u) << name << log;
    }
  }
  EXPECT_EQ(rect.right, 10);
  deleteHandle(other);

  // The editor's context outlives the view: its calls find no view.
  auto [stop, err] = p->context.StartTimer(std::chrono::milliseconds(40), [] {});
  EXPECT_TRUE(err.Is(vst3::ErrNotImplemented()));
  EXPECT_TRUE(p->context.RequestResize({10, 10}).Is(vst3::ErrNotImplemented()));
  EXPECT_TRUE(p->context.StartTimer(std::chrono::nanoseconds(0), [] {}).second.Is(vst3::ErrInvalidArgument()));
  EXPECT_FALSE(p->context.Parameters.BeginEdit(1));  // the instance is still there
  GoReleaseComponent(n);
}

TEST(ViewCallbacksTest, AViewThatCannotBeMadeLeavesNoHandle) {
  auto p = std::make_shared<editorProcessor>();
  uintptr_t n = fileComponent(p);
  const size_t before = liveHandles();
  uint8_t scalable = 0;
  StderrCapture capture;
  EXPECT_EQ(GoEditControllerCreateView(0, kNative, &scalable), 0u);
  EXPECT_EQ(GoEditControllerCreateView(n, kNative, nullptr), 0u);  // nowhere to say whether it scales
  p->fault = true;
  EXPECT_EQ(GoEditControllerCreateView(n, kNative, &scalable), 0u);
  std::string log = capture.Take();
  EXPECT_EQ(countOf(log, "tovrak: panic in GoEditControllerCreateView: "), 2u) << log;
  EXPECT_EQ(countOf(log, "no editor today"), 1u);
  EXPECT_EQ(liveHandles(), before);
  GoReleaseComponent(n);
}

}  // namespace
}  // namespace tovrak::plugin
