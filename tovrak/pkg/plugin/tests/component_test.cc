// The component core on its own: contexts made at creation and setup, the
// per-piece lists, activation, the processing switch, buses, state and the
// controller's parameter calls.
#include "tovrak/pkg/plugin/component.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "base/format.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/framework/process/tests/capped_child.h"
#include "tovrak/pkg/plugin/text.h"
#include "tovrak/pkg/vst3/errors.h"

#if defined(__SANITIZE_ADDRESS__)
// The capped-child checks expect a failed allocation to come back as null,
// as it does without the sanitizer, not to abort the child.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  // Makes the sanitizer's allocator return null on failure, so the out-of-memory paths in the
  // set-up code run as they would without it.
  return "allocator_may_return_null=1";
}
#endif

namespace tovrak::plugin {
namespace {

// Two audio inputs, the second an auxiliary side input that starts inactive, and one six-channel
// audio output. There are also one event bus in each direction. This is enough to check that views
// are built per direction in configuration order.
std::shared_ptr<bus::Configuration> richBuses() {
  std::vector<bus::Info> audio = {
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, 2, "Main In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionOutput, 6, "Surround Out", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, 1, "Side In", bus::TypeAux, false),
  };
  std::vector<bus::Info> events = {
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionInput, 16, "Notes In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionOutput, 1, "Notes Out", bus::TypeMain, true),
  };
  return std::make_shared<bus::Configuration>(std::move(audio), std::move(events));
}

// Records what it is told and can refuse on demand.
class probe : public BaseProcessor,
              public HostCallObserver,
              public ProcessingStateProcessor,
              public ControllerParameterProcessor,
              public OutputEventCapacityProvider {
 public:
  // A spans 0 to 10 with default 5, which is normalized 0.5. B spans 0 to 4 in 4 steps, so plain 3
  // is normalized 0.75.
  explicit probe(std::shared_ptr<bus::Configuration> b = nullptr) : BaseProcessor(std::move(b)) {
    params->Add({param::New(1, "A").Range(0, 10).Unit("u").Default(5).Build(),
                 param::New(2, "B").Steps(4).Range(0, 4).Build()});
  }
  base::Error Initialize(double rate, int32_t block) override {
    initializes.emplace_back(rate, block);
    // The call is recorded before any refusal, so a refused initialize still appears in
    // initializes.
    if (refuseInitialize) return base::Error::New("refused");
    return BaseProcessor::Initialize(rate, block);
  }
  base::Error SetActive(bool on) override {
    activations.push_back(on);
    // Every call is recorded, refused ones included, so the tests can check order and count.
    return refuseActive ? base::Error::New("no") : base::Error();
  }
  base::Error SetProcessing(bool on) override { return refuseProcessing ? base::Error::New("busy") : base::Error(); }
  void ObserveHostCall(const HostCall& call) override {
    trace.push_back(base::Sprintf("%s %d %d %d %v", std::string(call.Method), call.Int[0], call.Int[1], call.Int[2],
                                  call.Float));
  }
  void ControllerParameterChanged(uint32_t id, double value) override { told.emplace_back(id, value); }
  // Records the block size it was asked with; -1 means it was never asked.
  int32_t OutputEventCapacity(int32_t maxBlockSize) override {
    askedCapacity = maxBlockSize;
    return capacity;
  }

  std::vector<std::pair<double, int32_t>> initializes;
  std::vector<bool> activations;
  std::vector<std::string> trace;
  std::vector<std::pair<uint32_t, double>> told;
  bool refuseInitialize = false, refuseActive = false, refuseProcessing = false;
  int32_t capacity = 0;
  int32_t askedCapacity = -1;
};

// Keeps the processor beside the component, so tests can steer and inspect it after newComponent
// has taken its share.
struct Made {
  std::shared_ptr<probe> p;
  std::unique_ptr<componentImpl> c;
};

// A null configuration leaves the processor's default buses in place.
Made make(std::shared_ptr<bus::Configuration> b = nullptr) {
  auto p = std::make_shared<probe>(std::move(b));
  auto c = newComponent(p);
  return {p, std::move(c)};
}

// Fields in order: process mode, sample size, maximum block size, sample rate.
vst3::ProcessSetup setup(double rate, int32_t block) { return {abi::kRealtime, abi::kSample32, block, rate}; }

// The rate is stored as the bit pattern of a double in an atomic integer; bit_cast reads it back.
// Zero bits read as 0.0, meaning no rate has been set yet.
double storedRate(const componentImpl& c) { return std::bit_cast<double>(c.sampleRateBits.load()); }

TEST(ComponentTest, FirstContextHasNoBusViews) {
  auto [p, c] = make();
  ASSERT_TRUE(c);
  process::Context* ctx = c->processCtx.load();
  ASSERT_NE(ctx, nullptr);
  // Before any setup the context is sized for 8192 samples and 8192 parameter changes.
  EXPECT_EQ(ctx->WorkBuffer().size(), 8192u);
  EXPECT_EQ(ctx->ParameterChangeCapacity(), 8192);
  EXPECT_FALSE(ctx->Buses);
  EXPECT_EQ(ctx->Registry(), p->GetParameters());
  EXPECT_EQ(c->maxBlockSize, 8192);
  EXPECT_EQ(c->sampleRateBits.load(), 0u);
  EXPECT_FALSE(c->processing.load());
  EXPECT_EQ(c->busConfig, nullptr);
  EXPECT_GE(c->blockEvents.capacity(), midi::defaultQueueCapacity);
}

TEST(ComponentTest, InitializeTakesTheBusesAndPassesFailuresUnwrapped) {
  auto [p, c] = make();
  ASSERT_FALSE(c->Initialize(nullptr));
  // Without a setup, initialize passes the defaults: a rate of 48000 and a block of 8192.
  EXPECT_EQ(p->initializes.back(), (std::pair<double, int32_t>{48000, 8192}));
  EXPECT_EQ(c->busConfig, p->GetBuses());
  // Initialize takes the processor's buses but does not rebuild the context, so the first context
  // still has no bus views.
  EXPECT_EQ(c->processCtx.load()->Buses, nullptr);  // no new context at initialize

  auto [q, d] = make();
  q->refuseInitialize = true;
  // The processor's error comes back with no prefix added.
  base::Error err = d->Initialize(nullptr);
  EXPECT_EQ(err.Message(), "refused");
  // A refused initialize leaves busConfig null.
  EXPECT_EQ(d->busConfig, nullptr);
}

TEST(ComponentTest, EverySetupPublishesAContextSizedForItsBlock) {
  auto [p, c] = make(richBuses());
  ASSERT_FALSE(c->Initialize(nullptr));
  struct Case {
    double rate;
    int32_t block;
    size_t samples;
    int32_t slots;
  };
  // Each row is rate, requested block, work-buffer samples and parameter-change slots. Slots
  // follow the block clamped to 128..16384: 64 gives 128, 100000 gives 16384. Blocks of 0 and -4
  // keep the previous block, here 8192.
  const Case cases[] = {{44100, 64, 64, 128},        {48000, 100000, 100000, 16384}, {96000, 8192, 8192, 8192},
                        {22050, 0, 8192, 8192},     {32000, -4, 8192, 8192}};
  // Each setup must publish a new context, even one with the same sizes as before.
  process::Context* previous = c->processCtx.load();
  for (const Case& k : cases) {
    vst3::ProcessSetup s = setup(k.rate, k.block);
    ASSERT_FALSE(c->SetupProcessing(&s)) << k.block;
    process::Context* ctx = c->processCtx.load();
    EXPECT_NE(ctx, previous);
    previous = ctx;
    EXPECT_EQ(ctx->WorkBuffer().size(), k.samples) << k.block;
    EXPECT_EQ(ctx->ParameterChangeCapacity(), k.slots) << k.block;
    EXPECT_EQ(storedRate(*c), k.rate);
    // The processor is initialised with the block actually used, so 0 and -4 reach it as 8192.
    EXPECT_EQ(p->initializes.back(), (std::pair<double, int32_t>{k.rate, int32_t(k.samples)}));
    // The context's own rate stays 0 at setup.
    EXPECT_EQ(ctx->SampleRate, 0);  // copied in by each block
  }

  // Bus views: one per audio bus of each direction, in configuration order,
  // each over a copy of the bus sharing its live flag, with room for every
  // channel; the per-piece lists likewise.
  process::Context* ctx = c->processCtx.load();
  ASSERT_TRUE(ctx->Buses);
  EXPECT_EQ(ctx->Buses->BusConfig, p->GetBuses());
  ASSERT_EQ(ctx->Buses->InputBuses.size(), 2u);
  ASSERT_EQ(ctx->Buses->OutputBuses.size(), 1u);
  EXPECT_EQ(ctx->Buses->InputBuses[0].BusInfo->Name, "Main In");
  EXPECT_EQ(ctx->Buses->InputBuses[1].BusInfo->Name, "Side In");
  EXPECT_EQ(ctx->Buses->OutputBuses[0].BusInfo->ChannelCount, 6);
  // The views hold no channels after setup; only room is reserved.
  EXPECT_TRUE(ctx->Buses->InputBuses[0].Channels.empty());
  EXPECT_GE(ctx->Buses->InputBuses[1].Channels.capacity(), 1u);
  EXPECT_GE(ctx->Buses->OutputBuses[0].Channels.capacity(), 6u);
  // Input room is 3, the channels of both input buses (2 + 1); output room is the 6 of the single
  // output.
  EXPECT_GE(ctx->Input.capacity(), 3u);
  EXPECT_GE(ctx->Output.capacity(), 6u);
  EXPECT_GE(c->chunkInput.capacity(), 3u);
  EXPECT_GE(c->chunkOutput.capacity(), 6u);
  ASSERT_EQ(c->chunkInputBuses.size(), 2u);
  ASSERT_EQ(c->chunkOutputBuses.size(), 1u);
  // The chunk views point at the same bus copies as the context, so a later activation is seen by
  // both.
  EXPECT_EQ(c->chunkInputBuses[1].BusInfo, ctx->Buses->InputBuses[1].BusInfo);
  EXPECT_GE(c->chunkOutputBuses[0].Channels.capacity(), 6u);
  EXPECT_FALSE(ctx->Buses->InputBuses[1].BusInfo->Active());
  // Activation flips the live flag the existing view already points at, without a new setup.
  ASSERT_FALSE(c->ActivateBus(bus::MediaTypeAudio, bus::DirectionInput, 1, true));
  EXPECT_TRUE(ctx->Buses->InputBuses[1].BusInfo->Active());

  // Event output bus 0 is copied with its live flag; the output-event room is
  // the provider's, but never below 128.
  ASSERT_TRUE(c->noteOutputBus);
  EXPECT_EQ(c->noteOutputBus->Name, "Notes Out");
  // The provider answered 0 at the earlier setups, so the floor of 128 applies.
  EXPECT_EQ(c->outputEvents.capacity(), 128u);
  ASSERT_FALSE(c->ActivateBus(bus::MediaTypeEvent, bus::DirectionOutput, 0, false));
  EXPECT_FALSE(c->noteOutputBus->Active());
  // 1000 is above the floor, so it becomes the room; the provider is asked with the new block of
  // 512.
  p->capacity = 1000;
  vst3::ProcessSetup s = setup(48000, 512);
  ASSERT_FALSE(c->SetupProcessing(&s));
  EXPECT_EQ(p->askedCapacity, 512);
  EXPECT_EQ(c->outputEvents.capacity(), 1000u);
  // The new context's output queue gets at least the same room.
  EXPECT_GE(c->processCtx.load()->Events().Output().capacity(), 1000u);
}

TEST(ComponentTest, SetupWithoutEventOutputKeepsNoNoteBus) {
  auto [p, c] = make();
  vst3::ProcessSetup s = setup(48000, 256);
  // No initialize: the setup takes the processor's buses itself.
  ASSERT_FALSE(c->SetupProcessing(&s));
  // Without an earlier initialize, the setup takes the buses itself.
  EXPECT_EQ(c->busConfig, p->GetBuses());
  // The default buses have no event output, so there is no note bus, and the capacity provider is
  // never asked (askedCapacity stays -1).
  EXPECT_FALSE(c->noteOutputBus);
  EXPECT_EQ(p->askedCapacity, -1);
  ASSERT_TRUE(c->processCtx.load()->Buses);
  // The default configuration has one audio input bus.
  EXPECT_EQ(c->processCtx.load()->Buses->InputBuses.size(), 1u);
  // A null setup is refused with a message carrying the operation's prefix.
  EXPECT_EQ(c->SetupProcessing(nullptr).Message(), "setup processing: nil process setup");
}

TEST(ComponentTest, RefusedSetupLeavesThePreviousOneInForce) {
  auto [p, c] = make();
  vst3::ProcessSetup s = setup(44100, 256);
  ASSERT_FALSE(c->SetupProcessing(&s));
  process::Context* ctx = c->processCtx.load();
  p->refuseInitialize = true;
  s = setup(96000, 1024);
  // The processor's refusal is wrapped with both the setup and initialize prefixes.
  EXPECT_EQ(c->SetupProcessing(&s).Message(), "setup processing: initialize processor: refused");
  // The refused setup leaves the context, rate and block of the last successful one.
  EXPECT_EQ(c->processCtx.load(), ctx);
  EXPECT_EQ(storedRate(*c), 44100);
  EXPECT_EQ(c->maxBlockSize, 256);
  p->refuseInitialize = false;
  s = setup(48000, 0);
  ASSERT_FALSE(c->SetupProcessing(&s));
  // Block 0 falls back to 256 from the last accepted setup, not to the refused 1024.
  EXPECT_EQ(p->initializes.back(), (std::pair<double, int32_t>{48000, 256}));
}

// A block size whose buffers cannot be had answers an error before the
// processor hears of it and leaves the previous set-up in force. The child
// caps its address space so that the buffers of the largest block size
// cannot be mapped.
TEST(ComponentTest, SetupWhoseBuffersCannotBeHadChangesNothing) {
  auto [p, c] = make();
  vst3::ProcessSetup s = setup(44100, 256);
  ASSERT_FALSE(c->SetupProcessing(&s));
  // The lambda runs in a child whose address space is capped; each nonzero return code names the
  // check that failed.
  process::ExpectPassesInCappedChild([&] {
    process::Context* ctx = c->processCtx.load();
    size_t calls = p->initializes.size();
    // INT32_MAX samples per block: the buffers for this block cannot be mapped under the cap.
    vst3::ProcessSetup huge = setup(96000, std::numeric_limits<int32_t>::max());
    base::Error err = c->SetupProcessing(&huge);
    if (!err) return 11;
    if (err.Message() != "setup processing: 2147483647 samples per block: not enough memory for the process context") {
      return 12;
    }
    if (c->processCtx.load() != ctx || c->maxBlockSize != 256 || storedRate(*c) != 44100) return 13;
    // The processor heard nothing of the failed setup.
    if (p->initializes.size() != calls) return 14;
    vst3::ProcessSetup next = setup(48000, 0);
    // A later setup still works and falls back to the block of 256 that stayed in force.
    if (c->SetupProcessing(&next) || p->initializes.back() != std::pair<double, int32_t>{48000, 256}) return 15;
    return 0;
  });
}

// Room that a processor asks for and that cannot be had refuses the setup
// with an error, under the address sanitizer too (whose throwing allocation
// aborts instead of throwing), and leaves the previous one in force.
TEST(ComponentTest, RoomAProcessorAsksForThatCannotBeHadRefusesTheSetup) {
  struct Case {
    const char* name;
    std::shared_ptr<bus::Configuration> buses;
    int32_t capacity;
    const char* want;
  };
  std::vector<bus::Info> wide = {
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, std::numeric_limits<int32_t>::max(), "Wide", bus::TypeMain,
                   true),
  };
  // The first case asks for INT32_MAX output events through the provider. The second has one input
  // bus of INT32_MAX channels, so its channel lists cannot be had.
  const Case cases[] = {
      {"output events", richBuses(), std::numeric_limits<int32_t>::max(),
       "setup processing: room for 2147483647 output events: not enough memory for the process context"},
      {"channels", std::make_shared<bus::Configuration>(std::move(wide), std::vector<bus::Info>{}), 0,
       "setup processing: channel lists: not enough memory for the process context"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto [p, c] = make(k.buses);
    ASSERT_FALSE(c->Initialize(nullptr));
    vst3::ProcessSetup s = setup(44100, 256);
    // Only the output-events case sets up first, so its comparison runs against a block of 256 and
    // a room of 128.
    if (k.capacity != 0) {
      ASSERT_FALSE(c->SetupProcessing(&s));
    }
    ASSERT_NO_FATAL_FAILURE(process::ExpectPassesInCappedChild([&] {
      process::Context* ctx = c->processCtx.load();
      size_t room = c->outputEvents.capacity();
      int32_t block = c->maxBlockSize;
      // Set inside the child, so the parent's processor keeps its own capacity.
      p->capacity = k.capacity;
      vst3::ProcessSetup next = setup(96000, 512);
      base::Error err = c->SetupProcessing(&next);
      if (!err) return 11;
      if (err.Message() != k.want) {
        // Printed so a wrong message shows in the test log.
        std::fprintf(stderr, "%s\n", err.Message().c_str());
        return 12;
      }
      // The context, the block size and the output room all stay as they were before the refused
      // setup.
      if (c->processCtx.load() != ctx || c->maxBlockSize != block || c->outputEvents.capacity() != room) return 13;
      return 0;
    }));
  }
}

// A block still running on a replaced context keeps it: the next setup frees
// it only once the block has let go. Under the address sanitizer a context
// freed too early shows as a use after free.
TEST(ComponentTest, ReplacedContextLivesWhileABlockHoldsIt) {
  auto [p, c] = make();
  vst3::ProcessSetup s = setup(48000, 512);
  ASSERT_FALSE(c->SetupProcessing(&s));
  // Marks the current context as held by a running block; the two setups that follow replace it
  // twice.
  process::Context* held = c->acquireContext();
  ASSERT_FALSE(c->SetupProcessing(&s));
  ASSERT_FALSE(c->SetupProcessing(&s));
  EXPECT_NE(c->processCtx.load(), held);
  // Writes into the held context; under the address sanitizer, a context freed too early would
  // fault here.
  held->WorkBuffer()[511] = 1;
  held->AddParameterChange(1, 0.5, 3);
  EXPECT_EQ(held->GetParameterChanges().size(), 1u);
  // Once released, the next setup may free the replaced context.
  c->releaseContext();
  ASSERT_FALSE(c->SetupProcessing(&s));
  // A fresh acquire returns the context now in force.
  process::Context* now = c->acquireContext();
  EXPECT_EQ(now, c->processCtx.load());
  c->releaseContext();
}

TEST(ComponentTest, DeactivationEmptiesTheContextsChangesAndQueues) {
  auto [p, c] = make();
  process::Context* ctx = c->processCtx.load();
  auto fill = [&] {
    // Fills all three stores: a parameter change, an input event and an output event.
    ctx->AddParameterChange(1, 0.5, 0);
    ctx->AddInputEvent(midi::NewNoteOn(0, 60, 100, 0));
    ctx->Events().Output().Add(midi::NewNoteOn(0, 61, 100, 0));
  };
  fill();
  ASSERT_FALSE(c->SetActive(true));
  EXPECT_TRUE(c->active);
  // Activation leaves queued data in place; only deactivation empties it.
  EXPECT_TRUE(ctx->HasParameterChanges());
  EXPECT_TRUE(ctx->HasInputEvents());
  ASSERT_FALSE(c->SetActive(false));
  EXPECT_FALSE(c->active);
  EXPECT_FALSE(ctx->HasParameterChanges());
  EXPECT_FALSE(ctx->HasInputEvents());
  EXPECT_TRUE(ctx->Events().Output().IsEmpty());
  // The processor's refusal comes after the component's own changes.
  fill();
  p->refuseActive = true;
  // The refusal is returned as given, after the component has already emptied the context.
  EXPECT_EQ(c->SetActive(false).Message(), "no");
  EXPECT_FALSE(ctx->HasParameterChanges());
  // Every call reached the processor, the refused one included.
  EXPECT_EQ(p->activations, (std::vector<bool>{true, false, false}));
}

class withPrograms : public BaseProcessor, public FactoryProgramProvider, public ProcessingStateProcessor {
 public:
  withPrograms() { params->Add({param::New(1, "A").Build()}); }
  void ApplyFactoryProgram(int32_t index) override { applied.push_back(index); }
  // Three factory programs; the program parameter is 50, as ProgramParameterIsRegisteredLast
  // confirms.
  FactoryProgramList FactoryPrograms() override { return {0, "Bank", 50, {"One", "Two", "Three"}, 0}; }
  base::Error SetProcessing(bool) override { return refuse ? base::Error::New("busy") : base::Error(); }
  std::vector<int32_t> applied;
  bool refuse = false;
};

std::unique_ptr<componentImpl> withProgramsComponent(std::shared_ptr<withPrograms> p) {
  auto c = newComponent(p);
  // Builds the program state from the processor's list and its registry; the component takes it
  // over.
  auto [programs, err] = newFactoryPrograms(*p, p->GetParameters());
  EXPECT_FALSE(err);
  c->programs = std::move(programs);
  return c;
}

TEST(ComponentTest, ProcessingSwitchMovesTheRunningBitAndKeepsAPendingProgram) {
  auto p = std::make_shared<withPrograms>();
  auto c = withProgramsComponent(p);
  // The selection word holds the running bit and, in the low bits, the pending program index plus
  // 1, with 0 meaning none pending. So 3 stands for program 2.
  std::atomic<int32_t>& word = c->programs->selection;
  ASSERT_FALSE(c->SetProcessing(true));
  EXPECT_TRUE(c->processing.load());
  // Switching on sets only the running bit.
  EXPECT_EQ(word.load(), programsRunning);
  word.fetch_or(3);  // program 2 pending
  ASSERT_FALSE(c->SetProcessing(false));
  EXPECT_FALSE(c->processing.load());
  // Switching off clears the running bit and keeps the pending 3.
  EXPECT_EQ(word.load(), 3);
  // A refusal changes nothing.
  p->refuse = true;
  EXPECT_EQ(c->SetProcessing(true).Message(), "busy");
  EXPECT_FALSE(c->processing.load());
  EXPECT_EQ(word.load(), 3);
  p->refuse = false;
  ASSERT_FALSE(c->SetProcessing(true));
  // Switched on again, the running bit joins the pending 3.
  EXPECT_EQ(word.load(), programsRunning | 3);
}

TEST(ComponentTest, LoadedStateDropsAPendingProgram) {
  auto p = std::make_shared<withPrograms>();
  auto c = withProgramsComponent(p);
  auto [bytes, err] = c->GetState();
  ASSERT_FALSE(err);
  c->programs->selection.store(programsRunning | 2);
  // One byte short: the load fails and the pending program stays.
  EXPECT_TRUE(c->SetState(std::span<const uint8_t>(bytes.data(), bytes.size() - 1)));
  EXPECT_EQ(c->programs->selection.load(), programsRunning | 2);
  ASSERT_FALSE(c->SetState(bytes));
  // A successful load drops the pending program and keeps the running bit.
  EXPECT_EQ(c->programs->selection.load(), programsRunning);
  c->programs->selection.store(2);
  ASSERT_FALSE(c->SetState(bytes));
  // When processing is off, a successful load leaves the word at 0.
  EXPECT_EQ(c->programs->selection.load(), 0);
  // No load applies a program.
  EXPECT_TRUE(p->applied.empty());
}

// Its custom section runs a step of the test while the load is under way,
// and then refuses.
class refusingState : public withPrograms, public StatefulProcessor {
 public:
  base::Error SaveCustomState(base::Writer&) override { return {}; }
  base::Error LoadCustomState(base::Reader&) override {
    if (duringLoad) duringLoad();
    return base::Error::New("refused");
  }
  std::function<void()> duringLoad;
};

// The load withdraws a pending program before it applies anything; when it
// fails the program is pending again, unless a newer one was chosen while it
// ran. Switching processing meanwhile moves only the running bit.
TEST(ComponentTest, FailedStateLoadLeavesTheWithdrawnProgramPending) {
  const struct {
    const char* name;
    int32_t before;
    std::function<void(componentImpl&)> duringLoad;
    int32_t after;
  } cases[] = {
      {"nothing else", programsRunning | 3, nullptr, programsRunning | 3},
      {"pending while off", 3, nullptr, 3},
      {"nothing pending", programsRunning, nullptr, programsRunning},
      {"a newer choice", programsRunning | 3,
       [](componentImpl& c) { EXPECT_FALSE(c.SetParamNormalized(50, 0.0)); }, programsRunning | 1},
      {"processing switched off", programsRunning | 3, [](componentImpl& c) { EXPECT_FALSE(c.SetProcessing(false)); },
       3},
      {"processing switched on", 3, [](componentImpl& c) { EXPECT_FALSE(c.SetProcessing(true)); },
       programsRunning | 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto p = std::make_shared<refusingState>();
    auto c = withProgramsComponent(p);
    auto [bytes, err] = c->GetState();
    ASSERT_FALSE(err);
    // The processing flag is set to match the running bit of the starting word, so each case
    // starts consistent.
    c->processing.store((k.before & programsRunning) != 0);
    c->programs->selection.store(k.before);
    int32_t seen = -1;
    // Captures the word while the load is under way, before the case's own step runs.
    p->duringLoad = [&] {
      seen = c->programs->selection.load();
      if (k.duringLoad) k.duringLoad(*c);
    };
    EXPECT_EQ(c->SetState(bytes).Message(), "set component state: load custom state: refused");
    // While loading, only the running bit is left: the pending part has already been withdrawn.
    EXPECT_EQ(seen, k.before & programsRunning) << "withdrawn while loading";
    // In the newer-choice case, 0.0 on parameter 50 picks program 0 (word value 1), which wins
    // over restoring 3.
    EXPECT_EQ(c->programs->selection.load(), k.after);
    EXPECT_TRUE(p->applied.empty());
  }
}

// The audio thread stays inside ApplyFactoryProgram until the test releases
// it, and then sets A as a program would.
class heldProgram : public withPrograms {
 public:
  void ApplyFactoryProgram(int32_t) override {
    entered.store(true);
    while (!released.load()) std::this_thread::yield();
    // Runs only after the test releases the thread, so A's 0.9 lands while the load is waiting.
    params->Find(1)->SetNormalized(0.9);
  }
  std::atomic<bool> entered{false}, released{false};
};

// A block that has taken the pending program out of the word before the load
// withdraws it is still applying it: the load waits for it, so the loaded
// values come last.
TEST(ComponentTest, StateLoadWaitsForAProgramABlockHasTaken) {
  auto p = std::make_shared<heldProgram>();
  auto c = withProgramsComponent(p);
  // A at 0.25 is what the state captured below carries.
  ASSERT_FALSE(c->SetParamNormalized(1, 0.25));
  auto [bytes, err] = c->GetState();
  ASSERT_FALSE(err);
  ASSERT_FALSE(c->SetProcessing(true));
  // 1.0 on three programs selects the last, index 2.
  ASSERT_FALSE(c->SetParamNormalized(50, 1.0));  // program 2 waits for a block
  std::thread audio([&] {
    // A zeroed block with 32-bit samples carries no audio, but it still applies the pending
    // program.
    abi::ProcessData data{};
    data.symbolicSampleSize = abi::kSample32;
    EXPECT_FALSE(c->Process(&data));
  });
  while (!p->entered.load()) std::this_thread::yield();
  std::atomic<bool> loaded{false};
  std::thread ui([&] {
    EXPECT_FALSE(c->SetState(bytes));
    loaded.store(true);
  });
  // Time enough for a load that does not wait to finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(loaded.load()) << "the load finished while the block was applying the program";
  p->released.store(true);
  audio.join();
  ui.join();
  // The loaded 0.25 is written after the program's 0.9, and parameter 50 reads the 0.0 saved
  // before the program was chosen.
  EXPECT_EQ(c->GetParamNormalized(1), 0.25);
  EXPECT_EQ(c->GetParamNormalized(50), 0.0);
  // Only the running bit remains: the load dropped the program the block had already applied.
  EXPECT_EQ(c->programs->selection.load(), programsRunning);
}

class noRegistry : public BaseProcessor {
 public:
  // A processor with no parameter registry, to reach the state and controller paths that need one.
  param::Registry* GetParameters() override { return nullptr; }
};

TEST(ComponentTest, StateErrorsCarryTheirContext) {
  auto c = newComponent(std::make_shared<noRegistry>());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetState().second.Message(), "get component state: processor has no parameter registry");
  uint8_t none[1] = {0};
  EXPECT_EQ(c->SetState(none).Message(), "set component state: processor has no parameter registry");
  // Without a registry the controller's calls find nothing.
  EXPECT_EQ(c->GetParameterCount(), 0);
  EXPECT_TRUE(c->GetParameterInfo(0).second.Is(vst3::ErrInvalidArgument()));
  // Without a registry, the conversion hands the value back unchanged.
  EXPECT_EQ(c->NormalizedParamToPlain(1, 0.5), 0.5);

  auto [p, d] = make();
  // Six bytes that do not carry the expected magic header.
  uint8_t bad[] = {'T', 'O', 'V', 'R', 'A', 'X'};
  base::Error err = d->SetState(bad);
  EXPECT_EQ(err.Message(), "set component state: invalid state format: bad magic header");
  // The state error wraps ErrInvalidFormat, so callers can match it with Is.
  EXPECT_TRUE(err.Is(state::ErrInvalidFormat()));
}

TEST(ComponentTest, SpeakerArrangements) {
  // Channel counts paired with their arrangement masks: 63 sets the low 63 bits, 64 or more set
  // all 64, and a negative count gives 0.
  const std::pair<int32_t, uint64_t> table[] = {
      {0, 0},    {1, 0x80000}, {2, 0x3},   {3, 0x7},     {4, 0x33},         {5, 0x37},
      {6, 0x3F}, {7, 0x637},   {8, 0x63F}, {9, 0x1FF},   {63, ~uint64_t(0) >> 1},
      {64, ~uint64_t(0)},      {1000, ~uint64_t(0)},     {-1, 0},
  };
  for (auto [channels, want] : table) EXPECT_EQ(speakerArrangement(channels), want) << channels;
}

TEST(ComponentTest, BusQueriesCountPerMediaTypeAndDirection) {
  auto [p, c] = make(richBuses());
  ASSERT_FALSE(c->Initialize(nullptr));
  EXPECT_EQ(c->GetBusCount(bus::MediaTypeAudio, bus::DirectionInput), 2);
  EXPECT_EQ(c->GetBusCount(bus::MediaTypeAudio, bus::DirectionOutput), 1);
  EXPECT_EQ(c->GetBusCount(bus::MediaTypeEvent, bus::DirectionOutput), 1);
  // A media type that is neither audio nor event counts no buses.
  EXPECT_EQ(c->GetBusCount(2, bus::DirectionInput), 0);
  auto [side, err] = c->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, 1);
  ASSERT_FALSE(err);
  EXPECT_EQ(side.Name, "Side In");
  EXPECT_EQ(side.ChannelCount, 1);
  EXPECT_EQ(side.BusType, bus::TypeAux);
  // The side bus was made with its last flag false and reports no flags.
  EXPECT_EQ(side.Flags, 0u);
  // An index past the end and a negative index both answer ErrNotImplemented, not ErrBusNotFound.
  EXPECT_TRUE(c->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, 2).second.Is(vst3::ErrNotImplemented()));
  EXPECT_TRUE(c->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, -1).second.Is(vst3::ErrNotImplemented()));
  // Arrangements come from each bus's channel count through speakerArrangement: 1 and 6 here,
  // matching the table above.
  EXPECT_EQ(c->GetBusArrangement(bus::DirectionInput, 1).first, 0x80000u);
  EXPECT_EQ(c->GetBusArrangement(bus::DirectionOutput, 0).first, 0x3Fu);
  EXPECT_TRUE(c->GetBusArrangement(bus::DirectionOutput, 1).second.Is(bus::ErrBusNotFound()));
  base::Error missing = c->ActivateBus(bus::MediaTypeEvent, bus::DirectionInput, 3, true);
  EXPECT_TRUE(missing.Is(bus::ErrBusNotFound()));
  EXPECT_EQ(missing.Message(), "bus not found: mediaType=1, direction=0, index=3");

  const uint64_t ins[] = {0x3, 0x80000};
  const uint64_t outs[] = {0x3F};
  // Accepted only when every arrangement matches the configured one, in order and in count per
  // direction.
  EXPECT_FALSE(c->SetBusArrangements(ins, outs));
  const uint64_t swapped[] = {0x80000, 0x3};
  EXPECT_TRUE(c->SetBusArrangements(swapped, outs).Is(vst3::ErrInvalidArgument()));
  EXPECT_TRUE(c->SetBusArrangements(std::span(ins, 1), outs).Is(vst3::ErrInvalidArgument()));
  EXPECT_TRUE(c->SetBusArrangements(ins, {}).Is(vst3::ErrInvalidArgument()));
  // The refusals leave the bus count unchanged.
  EXPECT_EQ(c->audioBusCount(bus::DirectionInput), 2);

  // Without any configuration: nothing is found, and activation has no buses.
  auto bare = newComponent(std::make_shared<noRegistry>());
  EXPECT_TRUE(bare->ActivateBus(0, 0, 0, true).Is(bus::ErrBusNotFound()));
  // With no configuration the error carries no media type, direction or index.
  EXPECT_EQ(bare->ActivateBus(0, 0, 0, true).Message(), "bus not found");
}

TEST(ComponentTest, ControllerParameterCalls) {
  auto [p, c] = make();
  EXPECT_EQ(c->GetParameterCount(), 2);
  auto [info, err] = c->GetParameterInfo(0);
  ASSERT_FALSE(err);
  EXPECT_EQ(info.ID, 1u);
  EXPECT_EQ(info.Title, "A");
  EXPECT_EQ(info.Units, "u");
  // The default of 5 on 0..10 reads as normalized 0.5.
  EXPECT_EQ(info.DefaultValue, 0.5);
  EXPECT_EQ(info.Flags, 1);
  EXPECT_TRUE(c->GetParameterInfo(2).second.Is(vst3::ErrInvalidArgument()));
  // 0.25 of 0..10 is plain 2.5, shown with two decimals.
  EXPECT_EQ(c->GetParamStringByValue(1, 0.25).first, "2.50");
  EXPECT_TRUE(c->GetParamStringByValue(9, 0.25).second.Is(vst3::ErrInvalidArgument()));
  auto [v, perr] = c->GetParamValueByString(2, "3");
  EXPECT_FALSE(perr);
  // Plain 3 on B's 0..4 is normalized 0.75.
  EXPECT_EQ(v, 0.75);
  auto [none, nerr] = c->GetParamValueByString(9, "3");
  EXPECT_EQ(none, 0);
  EXPECT_TRUE(nerr.Is(vst3::ErrInvalidArgument()));
  // Text that does not parse answers an error.
  EXPECT_TRUE(c->GetParamValueByString(2, "three").second);

  p->trace.clear();
  // 1.5 is clamped to 1.0. The following NaN leaves the value at 1.0, and the processor is told
  // only once.
  ASSERT_FALSE(c->SetParamNormalized(1, 1.5));
  ASSERT_FALSE(c->SetParamNormalized(1, std::nan("")));
  EXPECT_EQ(c->GetParamNormalized(1), 1.0);
  EXPECT_EQ(c->GetParamNormalized(9), 0.0);
  EXPECT_EQ(p->told, (std::vector<std::pair<uint32_t, double>>{{1, 1.0}}));
  const std::vector<std::string> trace = {
      "IEditController.setParamNormalized 1 0 0 1.5", "IEditController.setParamNormalized 1 0 0 NaN",
      "IEditController.getParamNormalized 1 0 0 1", "IEditController.getParamNormalized 9 0 0 0"};
  // The trace records the raw inputs, 1.5 and NaN, as the host sent them.
  EXPECT_EQ(p->trace, trace);
}

TEST(ComponentTest, ProgramParameterIsRegisteredLast) {
  auto p = std::make_shared<withPrograms>();
  auto c = withProgramsComponent(p);
  ASSERT_EQ(c->GetParameterCount(), 2);
  auto [info, err] = c->GetParameterInfo(1);
  ASSERT_FALSE(err);
  EXPECT_EQ(info.ID, 50u);
  EXPECT_EQ(info.Title, "Program");
  // Three programs give a step count of 2.
  EXPECT_EQ(info.StepCount, 2);
  EXPECT_TRUE(info.Flags & int32_t(param::IsProgramChange));
  // 1.0 names the last program.
  EXPECT_EQ(c->GetParamStringByValue(50, 1.0).first, "Three");
}

TEST(TextTest, PutUTF16CutsWithoutSplittingAPair) {
  char16_t buf[130];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // 200 'x' into a 128-unit span keep 127 units plus a terminator; the unit past the span is
  // untouched.
  putUTF16(std::span(buf, 128), std::string(200, 'x'));
  EXPECT_EQ(std::u16string(buf, 127), std::u16string(127, u'x'));
  EXPECT_EQ(buf[127], 0);
  EXPECT_EQ(buf[128], u'#');

  // The 127th unit is the first half of a pair: 126 units are kept.
  std::fill(std::begin(buf), std::end(buf), u'#');
  // The last character needs two UTF-16 units; with 126 kept there is no room for both plus a
  // terminator, so the pair is dropped.
  putUTF16(std::span(buf, 128), std::string(126, 'y').append("\xF0\x9F\x98\x80"));
  EXPECT_EQ(buf[125], u'y');
  EXPECT_EQ(buf[126], 0);
  // The terminator follows the kept units directly; the span's last unit is left as it was.
  EXPECT_EQ(buf[127], u'#');

  // Short texts leave the rest as it was; invalid bytes become U+FFFD.
  std::fill(std::begin(buf), std::end(buf), u'#');
  putUTF16(std::span(buf, 128), "a\xFF\xC3\xA9");
  // The lone 0xFF becomes U+FFFD and the two-byte sequence becomes one unit, followed by a
  // terminator.
  EXPECT_EQ(std::u16string(buf, 4), (std::u16string{u'a', 0xFFFD, 0xE9, 0}));
  EXPECT_EQ(buf[4], u'#');
  // A one-unit span holds only the terminator.
  putUTF16(std::span(buf, 1), "abc");
  EXPECT_EQ(buf[0], 0);
}

TEST(TextTest, TakeUTF16ReadsToTheTerminatorOrTheEnd) {
  char16_t buf[128];
  std::fill(std::begin(buf), std::end(buf), u'z');
  // Without a terminator, all 128 units are read.
  EXPECT_EQ(takeUTF16(buf), std::string(128, 'z'));
  buf[3] = 0;
  EXPECT_EQ(takeUTF16(buf), "zzz");
  const char16_t pair[] = {0xD83D, 0xDE00, 0xD800, u'a', 0};
  // The unpaired high unit becomes U+FFFD, and the 'a' after it is kept.
  EXPECT_EQ(takeUTF16(pair), "\xF0\x9F\x98\x80\xEF\xBF\xBD" "a");
}

}  // namespace
}  // namespace tovrak::plugin
