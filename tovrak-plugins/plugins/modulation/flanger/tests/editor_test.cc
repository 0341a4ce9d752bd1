// The editor's own answers, which the host sees only as result codes: the
// failure texts of attachment, resizing and scaling, the scaled sizes, and
// the re-entrant removals while attaching. The gestures, pixels and timer
// run end to end in tests/flanger/editor_test.cc.
#include "tovrak-plugins/plugins/modulation/flanger/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tovrak/pkg/ui/native/nativetest/nativetest.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak_plugins::flanger {
namespace {

namespace plugin = tovrak::plugin;
using tovrak::native::nativetest::Client;

// A context whose host hooks the test sets; without them the framework's
// answers (ErrNotImplemented) apply.
struct fakeHost {
  std::vector<plugin::EditorSize> resizes;
  std::function<base::Error(plugin::EditorSize)> onResize;  // none: granted
  std::function<void()> tick;
  int timers = 0;
  int stops = 0;
  std::function<void()> onStartTimer;

  plugin::EditorContext context(bool withTimer = true) {
    plugin::EditorContext ctx;
    ctx.resize = [this](plugin::EditorSize s) {
      resizes.push_back(s);
      return onResize ? onResize(s) : base::Error();
    };
    if (withTimer) {
      ctx.startTimer = [this](std::chrono::nanoseconds interval, std::function<void()> f)
          -> std::pair<plugin::EditorTimerStop, base::Error> {
        EXPECT_EQ(interval, std::chrono::milliseconds(40));
        ++timers;
        tick = std::move(f);
        if (onStartTimer) onStartTimer();
        return {[this] { ++stops; }, {}};
      };
    }
    return ctx;
  }
};

std::shared_ptr<flangerEditor> newEditor(edition e, const plugin::EditorContext& ctx) {
  return std::dynamic_pointer_cast<flangerEditor>(newProcessor(e)->CreateEditor(ctx));
}

TEST(FlangerEditorTest, OnlyTheStandardAndClassicEditionsHaveOne) {
  fakeHost host;
  EXPECT_FALSE(newProcessor(headless)->CreateEditor(host.context()));
  for (edition e : {modern, classic}) {
    std::shared_ptr<flangerEditor> ed = newEditor(e, host.context());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->InitialSize(), (plugin::EditorSize{195, 89}));
    EXPECT_TRUE(ed->SupportsPlatform("X11EmbedWindowID"));
    EXPECT_FALSE(ed->SupportsPlatform("HWND"));
    EXPECT_FALSE(ed->SupportsPlatform("x11embedwindowid"));
    EXPECT_FALSE(ed->OnKey({'a', 0, 0}, true));
    EXPECT_FALSE(ed->OnWheel(1));  // detached
  }
}

TEST(FlangerEditorTest, ScaleFactorsAndTheirSizes) {
  const struct {
    float factor;
    int32_t width, height;
  } sizes[] = {{0.5f, 98, 45},   {0.75f, 146, 67},  {1, 195, 89},    {1.1f, 215, 98},   {1.25f, 244, 111},
               {1.5f, 293, 134}, {1.75f, 341, 156}, {2, 390, 178},   {3, 585, 267},     {8, 1560, 712}};
  fakeHost host;
  std::shared_ptr<flangerEditor> ed = newEditor(modern, host.context());
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.factor);
    EXPECT_EQ(flangerScaledSize(s.factor), (plugin::EditorSize{s.width, s.height}));
    // Detached: only the target changes, and the host is not asked.
    EXPECT_FALSE(ed->SetScaleFactor(s.factor));
    EXPECT_EQ(ed->InitialSize(), (plugin::EditorSize{s.width, s.height}));
  }
  EXPECT_TRUE(host.resizes.empty());
  for (float bad : {0.49f, 8.01f, 0.0f, -1.0f, std::nanf(""), INFINITY}) {
    base::Error err = ed->SetScaleFactor(bad);
    EXPECT_EQ(err.Message(), "invalid Flanger editor scale") << bad;
  }
  EXPECT_EQ(ed->InitialSize(), (plugin::EditorSize{1560, 712}));
  EXPECT_EQ(ed->size, (plugin::EditorSize{195, 89}));
  // Resize takes the target only.
  EXPECT_EQ(ed->Resize({195, 89}).Message(), "Flanger editor has a fixed logical size");
  EXPECT_FALSE(ed->Resize({1560, 712}));
  EXPECT_EQ(ed->size, (plugin::EditorSize{1560, 712}));
}

class FlangerEditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { parent = x.Parent(24, 400, 300); }
  void TearDown() override { x.Destroy(parent); }

  Client x;
  xcb_window_t parent = 0;
};

TEST_F(FlangerEditorWindowTest, AttachmentFailuresLeaveNoWindow) {
  fakeHost host;
  std::shared_ptr<flangerEditor> ed = newEditor(modern, host.context());
  EXPECT_EQ(ed->Attach("HWND", parent).Message(), "invalid Flanger X11 attachment");
  EXPECT_EQ(ed->Attach("X11EmbedWindowID", 0).Message(), "invalid Flanger X11 attachment");
  xcb_window_t gone = x.Parent(24, 10, 10);
  x.Destroy(gone);
  EXPECT_EQ(ed->Attach("X11EmbedWindowID", gone).Message(), "could not create Flanger X11 editor");
  EXPECT_FALSE(ed->window);

  ASSERT_FALSE(ed->Attach("X11EmbedWindowID", parent));
  EXPECT_EQ(host.timers, 1);
  EXPECT_EQ(ed->Attach("X11EmbedWindowID", parent).Message(), "invalid Flanger X11 attachment");
  ed->Remove();
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(x.Child(parent), 0u);
  ed->Remove();  // detached: nothing
  EXPECT_EQ(host.stops, 1);

  // No run loop: the framework's error, and no window.
  std::shared_ptr<flangerEditor> bare = newEditor(modern, host.context(false));
  EXPECT_TRUE(bare->Attach("X11EmbedWindowID", parent).Is(tovrak::vst3::ErrNotImplemented()));
  EXPECT_FALSE(bare->window);
  EXPECT_EQ(x.Child(parent), 0u);
}

TEST_F(FlangerEditorWindowTest, RemovalsWhileAttaching) {
  fakeHost host;
  std::shared_ptr<flangerEditor> ed = newEditor(modern, host.context());
  // Removed while the host registers the timer: that timer is stopped.
  host.onStartTimer = [&] { ed->Remove(); };
  EXPECT_EQ(ed->Attach("X11EmbedWindowID", parent).Message(),
            "Flanger X11 editor removed during timer registration");
  EXPECT_EQ(host.stops, 1);
  EXPECT_FALSE(ed->window);
  host.onStartTimer = nullptr;

  // Removed while the host resizes the view for the scale factor.
  ASSERT_FALSE(ed->SetScaleFactor(2));
  host.onResize = [&](plugin::EditorSize) {
    ed->Remove();
    return base::Error();
  };
  EXPECT_EQ(ed->Attach("X11EmbedWindowID", parent).Message(), "Flanger X11 editor removed during attachment");
  EXPECT_FALSE(ed->window);
  EXPECT_EQ(host.stops, 2);
  EXPECT_EQ(x.Child(parent), 0u);

  // A host that refuses the size keeps the editor at the size it opened
  // with; the next factor is asked for again.
  host.onResize = [](plugin::EditorSize) { return base::Error::New("refused"); };
  host.resizes.clear();
  ASSERT_FALSE(ed->Attach("X11EmbedWindowID", parent));
  ASSERT_EQ(host.resizes.size(), 1u);
  EXPECT_EQ(host.resizes[0], (plugin::EditorSize{390, 178}));
  EXPECT_EQ(ed->target, (plugin::EditorSize{195, 89}));
  EXPECT_EQ(ed->SetScaleFactor(3).Message(), "refused");
  EXPECT_EQ(ed->target, (plugin::EditorSize{195, 89}));
  host.onResize = nullptr;
  EXPECT_FALSE(ed->SetScaleFactor(3));
  EXPECT_EQ(ed->target, (plugin::EditorSize{585, 267}));
  EXPECT_FALSE(ed->Resize({585, 267}));
  EXPECT_EQ(x.Geometry(x.Child(parent)).width, 585);
  // The window's Destroy event removes the editor from its tick.
  std::function<void()> tick = host.tick;
  x.Destroy(parent);
  parent = x.Parent(24, 10, 10);
  tick();
  EXPECT_FALSE(ed->window);
  EXPECT_EQ(host.stops, 3);
}

}  // namespace
}  // namespace tovrak_plugins::flanger
