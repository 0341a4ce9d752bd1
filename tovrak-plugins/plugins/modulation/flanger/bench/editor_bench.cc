// The editor's timer work against a window of the benchmark's own Xvfb: a
// repaint after a change (the panel, its scaling and the upload to the X
// server) at 1x, 2x and 8x, and an idle tick, when nothing changed.
//
// Repaint: refresh with a changed frame; it returns once the frame's bytes
// are written to the connection. ChangedTick: a whole tick with a changed
// frame, whose pump's round trip also waits for the server to take the
// previous frame. IdleTick: a whole tick with nothing changed, one round
// trip and a frame comparison; IdleRefresh is that comparison alone.
// MotionTick: a whole tick that finds pointer motion events waiting (a fast
// move over the panel between two ticks) and takes them all.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "tovrak-plugins/plugins/modulation/flanger/editor.h"
#include "tovrak/pkg/ui/native/nativetest/nativetest.h"

namespace tovrak_plugins::flanger {
namespace {

namespace plugin = tovrak::plugin;

// An attached standard-edition editor at a scale factor; the host grants
// every size and the benchmark fires the timer itself.
struct attachedEditor {
  explicit attachedEditor(float factor) {
    plugin::EditorContext ctx;
    ctx.startTimer = [this](std::chrono::nanoseconds, std::function<void()> f)
        -> std::pair<plugin::EditorTimerStop, base::Error> {
      tick = std::move(f);
      return {[] {}, {}};
    };
    ctx.resize = [](plugin::EditorSize) { return base::Error(); };
    proc = newProcessor(modern);
    editor = std::dynamic_pointer_cast<flangerEditor>(proc->CreateEditor(ctx));
    parent = host.Parent(24, tovrak::native::nativetest::kScreenWidth, tovrak::native::nativetest::kScreenHeight);
    ok = !editor->SetScaleFactor(factor) && !editor->Attach("X11EmbedWindowID", parent) &&
         !editor->Resize(editor->target);
    if (ok) tick();  // the first paint's one-time work, untimed
  }
  ~attachedEditor() { editor->Remove(); }

  // Another Depth each call: the dial image and its readout change.
  void change() { proc->controls[depthID]->SetPlain(++k % 2 == 0 ? 20 : 80); }

  tovrak::native::nativetest::Client host;
  xcb_window_t parent = 0;
  std::shared_ptr<processor> proc;
  std::shared_ptr<flangerEditor> editor;
  std::function<void()> tick;
  bool ok = false;
  int k = 0;
};

void setLabel(benchmark::State& state, const attachedEditor& a) {
  state.SetLabel(std::to_string(a.editor->size.Width) + "x" + std::to_string(a.editor->size.Height));
}

void BM_EditorRepaint(benchmark::State& state) {
  attachedEditor a(static_cast<float>(state.range(0)));
  if (!a.ok) return state.SkipWithError("cannot attach the editor");
  for (auto _ : state) {
    a.change();
    a.editor->refresh();
  }
  setLabel(state, a);
}
BENCHMARK(BM_EditorRepaint)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EditorChangedTick(benchmark::State& state) {
  attachedEditor a(static_cast<float>(state.range(0)));
  if (!a.ok) return state.SkipWithError("cannot attach the editor");
  for (auto _ : state) {
    a.change();
    a.tick();
  }
  setLabel(state, a);
}
BENCHMARK(BM_EditorChangedTick)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EditorIdleTick(benchmark::State& state) {
  attachedEditor a(static_cast<float>(state.range(0)));
  if (!a.ok) return state.SkipWithError("cannot attach the editor");
  for (auto _ : state) a.tick();
  setLabel(state, a);
}
BENCHMARK(BM_EditorIdleTick)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EditorMotionTick(benchmark::State& state) {
  attachedEditor a(1);
  if (!a.ok) return state.SkipWithError("cannot attach the editor");
  a.tick();  // the input mask is in force before the first motion
  const int64_t events = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    // Each move waits for the server: the events are on their way to the
    // editor's connection before the tick starts.
    for (int64_t i = 0; i < events; ++i) a.host.MoveTo(static_cast<int16_t>(100 + (i & 1)), 10);
    state.ResumeTiming();
    a.tick();
  }
  state.SetLabel(std::to_string(events) + " motion events");
}
BENCHMARK(BM_EditorMotionTick)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EditorIdleRefresh(benchmark::State& state) {
  attachedEditor a(1);
  if (!a.ok) return state.SkipWithError("cannot attach the editor");
  for (auto _ : state) a.editor->refresh();
}
BENCHMARK(BM_EditorIdleRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovrak_plugins::flanger
