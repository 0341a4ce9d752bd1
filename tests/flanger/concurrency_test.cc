// The built Flanger bundle used from two threads as a host uses it: an audio
// thread processes 64-frame blocks without pause while the host's thread
// chooses programs and loads saved states, as a preset browser does. Runs
// under ThreadSanitizer too (label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/instance.h"
#include "tests/host/module_fixture.h"
#include "tests/host/process_data.h"

namespace tests::flanger {
namespace {

using namespace tests::host;

constexpr uint32_t kDepth = 0, kSpeed = 1, kMix = 2, kProgram = 3;
constexpr uint32_t kParameters[] = {kDepth, kSpeed, kMix, kProgram};
constexpr int32_t kFrames = 64;

double programValue(int index) { return index / 3.0; }

// Runs blocks on a thread of its own until stopped, counting the blocks it
// has finished; with automation, every block carries changes of all four
// parameters at offsets inside it.
class AudioThread {
 public:
  AudioThread(const Instance& in, bool automation) : in_(in), automation_(automation) {
    for (int c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kFrames; ++i) input_[c][i] = float(std::sin(0.05 * (i + 1) * (c + 1)));
    }
    thread_ = std::thread([this] { run(); });
  }
  ~AudioThread() { stop(); }

  void stop() {
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  // Returns once a block that began after the call has finished.
  void awaitFreshBlock() const {
    const int64_t seen = finished_.load();
    while (finished_.load() < seen + 2 && !failed()) std::this_thread::yield();
  }
  int64_t finished() const { return finished_.load(); }
  bool failed() const { return failed_.load(); }

 private:
  void run() {
    float* ins[2] = {input_[0], input_[1]};
    float* outs[2] = {output_[0], output_[1]};
    FakeParameterChanges changes;
    StereoProcessData block;
    for (int64_t n = 0; !stopping_.load(); ++n) {
      abi::ProcessData* data = block.Fill(ins, outs, kFrames);
      if (automation_) {
        changes.queues.clear();
        const double v = double(n % 101) / 100;
        changes.Add(kDepth, {{int32_t(n % kFrames), v}, {kFrames - 1, 1 - v}});
        changes.Add(kSpeed, {{int32_t((n * 7) % kFrames), v}});
        changes.Add(kMix, {{0, 1 - v}, {int32_t((n * 13) % kFrames), v}});
        if (n % 5 == 0) changes.Add(kProgram, {{int32_t((n * 3) % kFrames), programValue(int(n % 4))}});
        data->inputParameterChanges = changes.face();
      }
      if (in_.process(data) != abi::kResultOk) failed_.store(true);
      for (const auto& channel : output_) {
        for (float s : channel) {
          if (!std::isfinite(s)) failed_.store(true);
        }
      }
      finished_.fetch_add(1);
    }
  }

  const Instance& in_;
  const bool automation_;
  float input_[2][kFrames];
  float output_[2][kFrames] = {};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};
  std::atomic<int64_t> finished_{0};
  std::thread thread_;
};

class FlangerConcurrencyTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(FLANGER_BUNDLE); }

  // Four saved states, each with another program live and its own edits.
  std::vector<std::vector<uint8_t>> savedStates() {
    std::vector<std::vector<uint8_t>> states;
    for (int k = 0; k < 4; ++k) {
      Instance source = create("org.orvel.flanger");
      EXPECT_EQ(source.initialize(), abi::kResultOk);
      EXPECT_EQ(source.set(kProgram, programValue((k + 2) % 4)), abi::kResultOk);
      EXPECT_EQ(source.set(kDepth, 0.1 + 0.2 * k), abi::kResultOk);
      EXPECT_EQ(source.set(kSpeed, 0.8 - 0.15 * k), abi::kResultOk);
      EXPECT_EQ(source.set(kMix, 0.25 * k), abi::kResultOk);
      states.push_back(source.componentState());
    }
    return states;
  }

  static constexpr int kRounds = 2000;
};

// A program chosen through the Program parameter and at once a state loaded:
// the loaded state wins, whenever the audio thread's blocks fall.
TEST_F(FlangerConcurrencyTest, ALoadedStateWinsOverTheProgramChosenJustBefore) {
  const std::vector<std::vector<uint8_t>> states = savedStates();
  Instance in = create("org.orvel.flanger");
  in.start(48000, kFrames);
  AudioThread audio(in, false);
  int lost = 0;
  for (int i = 0; i < kRounds && lost < 5; ++i) {
    const std::vector<uint8_t>& state = states[size_t(i % 4)];
    ASSERT_EQ(in.set(kProgram, programValue((i * 3 + 1) % 4)), abi::kResultOk);
    ASSERT_EQ(in.loadComponent(state), abi::kResultOk);
    audio.awaitFreshBlock();
    for (uint32_t id : kParameters) {
      const double got = in.get(id), want = SavedParameter(state, id);
      if (got != want) {
        ++lost;
        ADD_FAILURE() << "round " << i << ": parameter " << id << " is " << got << ", the loaded state has " << want;
      }
    }
  }
  audio.stop();
  EXPECT_FALSE(audio.failed());
  EXPECT_GT(audio.finished(), int64_t(kRounds));
  EXPECT_EQ(in.processing(false), abi::kResultOk);
}

// The same with automation of every parameter inside the blocks and states
// saved meanwhile, until both threads have done their share: nothing races,
// no call fails, every state saved loads.
TEST_F(FlangerConcurrencyTest, LoadsSavesAndAutomationTogether) {
  const std::vector<std::vector<uint8_t>> states = savedStates();
  Instance in = create("org.orvel.flanger");
  in.start(48000, kFrames);
  Instance probe = create("org.orvel.flanger");
  ASSERT_EQ(probe.initialize(), abi::kResultOk);
  AudioThread audio(in, true);
  for (int i = 0; i < kRounds || audio.finished() < kRounds; ++i) {
    ASSERT_EQ(in.set(kProgram, programValue((i * 3 + 1) % 4)), abi::kResultOk);
    ASSERT_EQ(in.loadComponent(states[size_t(i % 4)]), abi::kResultOk);
    if (i % 4 == 1) {
      FakeStream s;
      ASSERT_EQ(in.saveState(s), abi::kResultOk);
      ASSERT_EQ(probe.loadComponent(s.data), abi::kResultOk);
    }
  }
  audio.stop();
  EXPECT_FALSE(audio.failed());
  EXPECT_EQ(in.processing(false), abi::kResultOk);
}

}  // namespace
}  // namespace tests::flanger
