// A state load against program selections, with an audio block put exactly
// after the load's values are in (the component's test seam): the loaded
// state wins over a program chosen before the load began, a program chosen
// while it ran is applied after it, and the bank files the loaded values
// into the program the loaded state names.
#include <gtest/gtest.h>

#include <cstring>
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

// The value of one parameter record of a saved state: id (u32) and value
// (f64) pairs after the 6-byte magic, the u32 version and the u32 count.
double savedValue(const Bytes& state, uint32_t id) {
  uint32_t count = 0;
  std::memcpy(&count, state.data() + 10, 4);
  for (size_t i = 0, at = 14; i < count && at + 12 <= state.size(); ++i, at += 12) {
    uint32_t pid = 0;
    double v = 0;
    std::memcpy(&pid, state.data() + at, 4);
    std::memcpy(&v, state.data() + at + 4, 8);
    if (pid == id) return v;
  }
  return -1;
}

// One flanger instance as the framework makes it: the component with its
// factory programs, initialised, and with processing switched on if asked.
struct Instance {
  explicit Instance(bool processing) {
    auto p = newProcessor(modern);
    c = plugin::newComponent(p);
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

// What that state becomes when program 3 is selected after loading it, with
// no other program in between: program 2 files the loaded values.
Bytes editedStateThenProgram3() {
  Instance b(false);
  EXPECT_FALSE(b.c->SetState(editedState()));
  b.set(programID, programValue(3));
  return b.state();
}

// A state as text: the four parameters, then each program's stored Depth,
// Speed and Mix from the bank record at the end, so that a difference reads
// as the values that differ.
std::string describe(const Bytes& state) {
  std::string out = base::Sprintf("Depth %v, Speed %v, Mix %v, Program %v; bank", savedValue(state, depthID),
                                  savedValue(state, speedID), savedValue(state, mixID), savedValue(state, programID));
  constexpr size_t kBank = 4 + 8 * programCount * 3;
  if (state.size() < kBank) return out + " missing";
  const uint8_t* bank = state.data() + state.size() - kBank;
  if (std::memcmp(bank, "PB01", 4) != 0) return out + " without its tag";
  for (int32_t p = 0; p < programCount; ++p) {
    out += base::Sprintf(" [%d]", p);
    for (int32_t c = 0; c < 3; ++c) {
      double v = 0;
      std::memcpy(&v, bank + 4 + 8 * (3 * p + c), 8);
      out += base::Sprintf(" %v", v);
    }
  }
  return out;
}

void expectParametersOf(plugin::componentImpl& c, const Bytes& state, const char* when) {
  const char* names[] = {"Depth", "Speed", "Mix", "Program"};
  for (uint32_t id : {depthID, speedID, mixID, programID}) {
    EXPECT_EQ(c.GetParamNormalized(id), savedValue(state, id)) << names[id] << " " << when;
  }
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
  expectParametersOf(*a.c, loaded, "after the block that followed the load");
  EXPECT_EQ(describe(a.state()), describe(loaded));

  // Nothing is pending any more; a later choice files the loaded values into
  // program 2, the one the loaded state names, and nothing else moves.
  a.block();
  expectParametersOf(*a.c, loaded, "after a further block");
  a.set(programID, programValue(3));
  a.block();
  EXPECT_EQ(describe(a.state()), describe(editedStateThenProgram3()));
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
  expectParametersOf(*a.c, loaded, "before the next block");
  a.block();
  EXPECT_EQ(a.c->GetParamNormalized(programID), programValue(3));
  EXPECT_EQ(describe(a.state()), describe(editedStateThenProgram3()));
}

// A load that fails leaves the earlier choice waiting for the next block.
TEST(FlangerStateLoadTest, AFailedLoadKeepsTheChosenProgramPending) {
  Bytes broken = editedState();
  broken.pop_back();  // the bank record one byte short
  Instance a(true);
  const Bytes before = a.state();
  a.set(programID, programValue(2));
  EXPECT_TRUE(a.c->SetState(broken));
  EXPECT_EQ(describe(a.state()), describe(before));
  a.block();
  EXPECT_EQ(a.c->GetParamNormalized(programID), programValue(2));
  Instance b(false);
  b.set(programID, programValue(2));
  EXPECT_EQ(describe(a.state()), describe(b.state()));
}

}  // namespace
}  // namespace tovrak_plugins::flanger
