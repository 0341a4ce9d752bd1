// One instance used from two threads as a host uses it: the audio thread
// processes blocks with automation and notes while the UI thread sets
// parameters, chooses programs and saves the state. Meant to run under
// ThreadSanitizer too (label tsan); it checks that no value goes missing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/e2e/blocks.h"
#include "tests/module/classes.h"

namespace tests::e2e {
namespace {

class ConcurrencyTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }
};

TEST_F(ConcurrencyTest, AudioAndUIThreadsShareOneInstance) {
  Instance in = create(module::ClassQuiet);
  in.start(48000, 64);
  Instance probe = create(module::ClassQuiet);
  ASSERT_TRUE(probe.comp);

  constexpr int kBlocks = 3000;
  constexpr int kEdits = 1000;
  std::atomic<int> ready{0};
  std::atomic<bool> audioFailed{false};
  double lastTone = 0;

  std::thread audio([&] {
    Block b(64);
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (int n = 0; n < kBlocks; ++n) {
      b.changes.queues.clear();
      lastTone = (n % 997) / 997.0;
      b.changes.Add(module::BlocksTone, {{(n * 7) % 64, lastTone}});
      b.events.events = {noteEvent(true, n % 64, 60), noteEvent(false, (n + 30) % 64, 60)};
      b.output.events.clear();
      b.context.state = abi::kPlaying | abi::kTempoValid;
      b.context.tempo = 100;
      b.context.projectTimeSamples = int64_t(n) * 64;
      if (in.process(b.Data()) != abi::kResultOk || b.output.events.size() != 2) audioFailed = true;
    }
  });

  // The UI thread: Level edits, a program choice every third edit and a
  // saved state every fiftieth, which must hold the Level just set and load.
  ready.fetch_add(1);
  while (ready.load() < 2) {
  }
  int lastProgram = 0;
  for (int i = 1; i <= kEdits; ++i) {
    double level = double(i) / kEdits;
    ASSERT_EQ(in.set(module::BlocksLevel, level), abi::kResultOk);
    if (i % 3 == 0) {
      lastProgram = (i / 3) % 4;
      ASSERT_EQ(in.set(module::ProgramParameterID, lastProgram / 3.0), abi::kResultOk);
    }
    if (i % 50 == 0) {
      FakeStream s;
      ASSERT_EQ(in.saveState(s), abi::kResultOk);
      double saved = SavedParameter(s.data, module::BlocksLevel);
      EXPECT_EQ(saved, level);
      s.pos = 0;
      ASSERT_EQ(probe.c()->setState(probe.comp.get(), s.face()), abi::kResultOk);
      EXPECT_EQ(probe.get(module::BlocksLevel), saved);
    }
  }
  audio.join();
  EXPECT_FALSE(audioFailed.load());

  // Nothing lost: the last values of both threads hold, and the last chosen
  // program is applied by the next block (or already was).
  EXPECT_EQ(in.get(module::BlocksLevel), 1.0);
  EXPECT_EQ(in.get(module::BlocksTone), lastTone);
  Block last(64);
  last.withChanges = false;
  ASSERT_EQ(in.process(last.Data()), abi::kResultOk);
  EXPECT_EQ(in.get(module::ProgramParameterID), lastProgram / 3.0);
  EXPECT_EQ(in.get(module::BlocksPreset), lastProgram / 3.0);
  EXPECT_EQ(in.processing(false), abi::kResultOk);
}

// A host may take and drop view references on any thread. Here a second
// thread does so on both faces while the UI thread attaches, ticks and
// removes, and the view's last release (with its bridge) happens there.
TEST_F(ConcurrencyTest, ViewReferencesFromAnotherThread) {
  Instance in = create(module::ClassEditor);
  FakeRunLoop loop;
  FakePlugFrame frame(&loop);
  StderrCapture capture;
  abi::IPlugView* view = in.e()->createView(in.ctrl.get(), "editor");
  ASSERT_NE(view, nullptr);
  void* scale = nullptr;
  ASSERT_EQ(Query(view, abi::kIID_IPlugViewContentScaleSupport, &scale), abi::kResultOk);
  view->lpVtbl->setFrame(view, frame.face());

  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!done.load()) {
      AddRef(view);
      AddRef(scale);
      Release(scale);
      Release(view);
    }
    Release(scale);  // the last reference: the view goes on this thread
  });
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(view->lpVtbl->attached(view, reinterpret_cast<void*>(uintptr_t(0x77)), "X11EmbedWindowID"),
              abi::kResultOk);
    loop.Tick();
    ASSERT_EQ(view->lpVtbl->removed(view), abi::kResultOk);
  }
  view->lpVtbl->setFrame(view, nullptr);
  Release(view);
  done.store(true);
  other.join();
  std::string log = capture.Take();
  EXPECT_EQ(CountOf(log, "editor: tick"), 200u);
  EXPECT_EQ(CountOf(log, "editor: destroyed handles=0"), 1u);
  EXPECT_EQ(loop.refs, 1);
  EXPECT_EQ(frame.refs, 1);
}

}  // namespace
}  // namespace tests::e2e
