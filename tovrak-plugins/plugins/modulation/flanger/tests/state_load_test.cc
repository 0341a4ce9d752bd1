// A state load against program selections, with an audio block put exactly
// after the load's values are in (the component's test seam): the loaded
// state wins over a program chosen before the load began, a program chosen
// while it ran is applied after it, and the bank files the loaded values
// into the program the loaded state names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "tovrak-plugins/plugins/modulation/flanger/processor.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/programs.h"

namespace tovrak_plugins::flanger {
namespace {

namespace abi = tovrak::abi;
namespace plugin = tovrak::plugin;

using Bytes = std::vector<uint8_t>;

// The normalised value a program index has on the four-entry Program list.
double programValue(int32_t index) { return index / 3.0; }

// One flanger instance as the framework makes it: the component with its
// factory programs, initialised, and with processing switched on if asked.
struct Instance {
  explicit Instance(bool processing) : p(newProcessor(modern)), c(plugin::newComponent(p)) {
    auto [programs, err] = plugin::newFactoryPrograms(*p, p->GetParameters());
    EXPECT_FALSE(err) << err.Message();
    c->programs = std::move(programs);
    EXPECT_FALSE(c->Initialize(nullptr));
    if (!processing) return;
    const tovrak::vst3::ProcessSetup setup{abi::kRealtime, abi::kSample32, 64, 48000};
    EXPECT_FALSE(c->SetupProcessing(&setup));
    EXPECT_FALSE(c->SetActive(true));
    EXPECT_FALSE(c->SetProcessing(true));
  }

  void set(uint32_t id, double value) { ASSERT_FALSE(c->SetParamNormalized(id, value)); }
  Bytes state() {
    auto [bytes, err] = c->GetState();
    EXPECT_FALSE(err) << err.Message();
    return bytes;
  }

  // The four parameters, then each program's stored Depth, Speed and Mix, so
  // that a difference reads as the values that differ.
  std::string describe() {
    std::string out =
        base::Sprintf("Depth %v, Speed %v, Mix %v, Program %v; bank", c->GetParamNormalized(depthID),
                      c->GetParamNormalized(speedID), c->GetParamNormalized(mixID), c->GetParamNormalized(programID));
    for (int32_t program = 0; program < programCount; ++program) {
      out += base::Sprintf(" [%d] %v %v %v", program, p->bank->Stored(program, depthID),
                           p->bank->Stored(program, speedID), p->bank->Stored(program, mixID));
    }
    return out;
  }

  // One 64-frame stereo block without parameter changes.
  void block() {
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    abi::AudioBusBuffers inBus{2, 0, {ins}}, outBus{2, 0, {outs}};
    abi::ProcessData data{};
    data.processMode = abi::kRealtime;
    data.symbolicSampleSize = abi::kSample32;
    data.numSamples = 64;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    ASSERT_FALSE(c->Process(&data));
  }

  std::shared_ptr<processor> p;
  std::unique_ptr<plugin::componentImpl> c;
  float in[2][64] = {};
  float out[2][64] = {};
};

// A state whose live program is 2 with an edited Depth, and whose bank holds
// an edited Mix for program 1.
Bytes editedState() {
  Instance b(false);
  b.set(programID, programValue(1));
  b.set(mixID, 0.9);
  b.set(programID, programValue(2));
  b.set(depthID, 0.7);
  return b.state();
}

// An instance with processing off that loaded the state and then selected
// the given programs, one after the other (at once, processing being off).
std::string loadedThenSelected(const Bytes& state, std::vector<int32_t> programs = {}) {
  Instance b(false);
  EXPECT_FALSE(b.c->SetState(state));
  for (int32_t program : programs) b.set(programID, programValue(program));
  return b.describe();
}

// Program 1 is chosen while processing runs, then a state is loaded and one
// block runs right after its values are in: that block must not lay the
// earlier choice over them.
TEST(FlangerStateLoadTest, ABlockAfterTheLoadKeepsTheLoadedState) {
  const Bytes loaded = editedState();
  Instance a(true);
  a.set(programID, programValue(1));
  int blocks = 0;
  a.c->afterStateLoad = [&] {
    a.block();
    ++blocks;
  };
  ASSERT_FALSE(a.c->SetState(loaded));
  a.c->afterStateLoad = nullptr;
  ASSERT_EQ(blocks, 1);
  EXPECT_EQ(a.describe(), loadedThenSelected(loaded)) << "after the block that followed the load";
  EXPECT_EQ(a.state(), loaded);

  // Nothing is pending any more; a later choice files the loaded values into
  // program 2, the one the loaded state names, and nothing else moves.
  a.block();
  EXPECT_EQ(a.describe(), loadedThenSelected(loaded)) << "after a further block";
  a.set(programID, programValue(3));
  a.block();
  EXPECT_EQ(a.describe(), loadedThenSelected(loaded, {3}));
}

// A program chosen while the load runs is the newer choice: the next block
// applies it over the loaded values.
TEST(FlangerStateLoadTest, AProgramChosenDuringTheLoadIsAppliedAfterIt) {
  const Bytes loaded = editedState();
  Instance a(true);
  a.set(programID, programValue(1));
  a.c->afterStateLoad = [&] { a.set(programID, programValue(3)); };
  ASSERT_FALSE(a.c->SetState(loaded));
  a.c->afterStateLoad = nullptr;
  EXPECT_EQ(a.describe(), loadedThenSelected(loaded)) << "before the next block";
  a.block();
  EXPECT_EQ(a.describe(), loadedThenSelected(loaded, {3}));
}

// A load that fails leaves the earlier choice waiting for the next block.
TEST(FlangerStateLoadTest, AFailedLoadKeepsTheChosenProgramPending) {
  Bytes broken = editedState();
  broken.pop_back();  // the bank record one byte short
  Instance a(true);
  const std::string before = a.describe();
  a.set(programID, programValue(2));
  EXPECT_TRUE(a.c->SetState(broken));
  EXPECT_EQ(a.describe(), before);
  a.block();
  Instance b(false);
  b.set(programID, programValue(2));
  EXPECT_EQ(a.describe(), b.describe());
}

}  // namespace
}  // namespace tovrak_plugins::flanger
