// One plug-in instance as the callback layer sees it (Component), and its
// only implementation, componentImpl: the single object behind the
// instance's component, audio-processor and edit-controller faces.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/pkg/framework/bus/bus.h"
#include "tovrak/pkg/framework/process/process.h"
#include "tovrak/pkg/framework/state/state.h"
#include "tovrak/pkg/midi/midi.h"
#include "tovrak/pkg/plugin/processor.h"
#include "tovrak/pkg/plugin/programs.h"
#include "tovrak/pkg/vst3/types.h"

namespace tovrak::plugin {

struct componentWrapper;

class Component {
 public:
  virtual ~Component() = default;

  virtual base::Error ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) = 0;
  virtual base::Error CanProcessSampleSize(int32_t symbolicSampleSize) = 0;
  virtual std::pair<std::shared_ptr<EditorView>, base::Error> CreateView(std::string_view name) = 0;
  virtual std::pair<uint64_t, base::Error> GetBusArrangement(int32_t direction, int32_t index) = 0;
  virtual int32_t GetBusCount(int32_t mediaType, int32_t direction) = 0;
  virtual std::pair<vst3::BusInfo, base::Error> GetBusInfo(int32_t mediaType, int32_t direction, int32_t index) = 0;
  virtual std::array<uint8_t, 16> GetControllerClassID() = 0;
  virtual uint32_t GetLatencySamples() = 0;
  virtual double GetParamNormalized(uint32_t id) = 0;
  virtual std::pair<std::string, base::Error> GetParamStringByValue(uint32_t id, double valueNormalized) = 0;
  virtual std::pair<double, base::Error> GetParamValueByString(uint32_t id, std::string_view text) = 0;
  virtual int32_t GetParameterCount() = 0;
  virtual std::pair<vst3::ParameterInfo, base::Error> GetParameterInfo(int32_t index) = 0;
  virtual base::Error GetRoutingInfo(void* inInfo, void* outInfo) = 0;
  virtual std::pair<std::vector<uint8_t>, base::Error> GetState() = 0;
  virtual uint32_t GetTailSamples() = 0;
  virtual base::Error Initialize(void* hostContext) = 0;
  virtual double NormalizedParamToPlain(uint32_t id, double value) = 0;
  virtual double PlainParamToNormalized(uint32_t id, double value) = 0;
  // [audio thread]
  virtual base::Error Process(abi::ProcessData* data) = 0;
  virtual base::Error SetActive(bool active) = 0;
  virtual base::Error SetBusArrangements(std::span<const uint64_t> inputs, std::span<const uint64_t> outputs) = 0;
  virtual base::Error SetComponentHandler(void* handler) = 0;
  virtual base::Error SetComponentState(std::span<const uint8_t> state) = 0;
  virtual base::Error SetIOMode(int32_t mode) = 0;
  virtual base::Error SetParamNormalized(uint32_t id, double value) = 0;
  virtual base::Error SetProcessing(bool processing) = 0;
  virtual base::Error SetState(std::span<const uint8_t> state) = 0;
  virtual base::Error SetupProcessing(const vst3::ProcessSetup* setup) = 0;
  virtual base::Error Terminate() = 0;
};

inline constexpr int32_t defaultMaxBlockSize = 8192;
inline constexpr double defaultSampleRate = 48000.0;
// Room of the output-event scratch list, and the least an
// OutputEventCapacityProvider gets.
inline constexpr int32_t minOutputEvents = 128;

// The VST3 speaker arrangement of an audio bus with that many channels.
uint64_t speakerArrangement(int32_t channels);

class componentImpl final : public Component {
 public:
  explicit componentImpl(std::shared_ptr<Processor> p);
  ~componentImpl() override;

  base::Error ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
  base::Error CanProcessSampleSize(int32_t symbolicSampleSize) override;
  std::pair<std::shared_ptr<EditorView>, base::Error> CreateView(std::string_view name) override;
  std::pair<uint64_t, base::Error> GetBusArrangement(int32_t direction, int32_t index) override;
  int32_t GetBusCount(int32_t mediaType, int32_t direction) override;
  std::pair<vst3::BusInfo, base::Error> GetBusInfo(int32_t mediaType, int32_t direction, int32_t index) override;
  std::array<uint8_t, 16> GetControllerClassID() override;
  uint32_t GetLatencySamples() override;
  double GetParamNormalized(uint32_t id) override;
  std::pair<std::string, base::Error> GetParamStringByValue(uint32_t id, double valueNormalized) override;
  std::pair<double, base::Error> GetParamValueByString(uint32_t id, std::string_view text) override;
  int32_t GetParameterCount() override;
  std::pair<vst3::ParameterInfo, base::Error> GetParameterInfo(int32_t index) override;
  base::Error GetRoutingInfo(void* inInfo, void* outInfo) override;
  std::pair<std::vector<uint8_t>, base::Error> GetState() override;
  uint32_t GetTailSamples() override;
  base::Error Initialize(void* hostContext) override;
  double NormalizedParamToPlain(uint32_t id, double value) override;
  double PlainParamToNormalized(uint32_t id, double value) override;
  base::Error Process(abi::ProcessData* data) override;
  base::Error SetActive(bool active) override;
  base::Error SetBusArrangements(std::span<const uint64_t> inputs, std::span<const uint64_t> outputs) override;
  base::Error SetComponentHandler(void* handler) override;
  base::Error SetComponentState(std::span<const uint8_t> state) override;
  base::Error SetIOMode(int32_t mode) override;
  base::Error SetParamNormalized(uint32_t id, double value) override;
  base::Error SetProcessing(bool processing) override;
  base::Error SetState(std::span<const uint8_t> state) override;
  base::Error SetupProcessing(const vst3::ProcessSetup* setup) override;
  base::Error Terminate() override;

  // Tells the processor's observer, when it has one, before the call does its work.
  void traceHostCall(std::string_view method, int64_t i0 = 0, int64_t i1 = 0, int64_t i2 = 0, double f = 0) const;

  // The bus configuration, or, while there is none, the processor's current one.
  bus::Configuration* buses() const;
  // Audio buses of a direction, not traced: lets the callback layer compare
  // the host's arrangement counts before it reads the host's arrays.
  int32_t audioBusCount(int32_t direction) const;
  // A state manager over the processor's registry and custom section.
  std::pair<std::optional<state::Manager>, base::Error> stateManager() const;
  param::Registry* parameterRegistry() const { return processor ? processor->GetParameters() : nullptr; }

  // [audio thread] The current context, held until releaseContext: a context
  // replaced by a setup is freed only once no block holds it.
  process::Context* acquireContext();
  void releaseContext();

  std::shared_ptr<Processor> processor;
  HostCallObserver* hostCallObserver = nullptr;  // the processor itself, looked up once
  std::unique_ptr<factoryPrograms> programs;     // set after creation when the processor offers them
  std::atomic<process::Context*> processCtx{nullptr};
  bus::Configuration* busConfig = nullptr;  // taken at Initialize or SetupProcessing
  std::atomic<uint64_t> sampleRateBits{0};
  std::atomic<bool> processing{false};
  int32_t maxBlockSize = defaultMaxBlockSize;
  bool active = false;
  bool terminated = false;
  std::mutex mu;  // serialises setup, activation and termination
  componentWrapper* wrapper = nullptr;
  // Tests only: runs on SetState's thread once a state's values are loaded,
  // so that a test can put an audio block exactly there. Nothing outside the
  // package's tests sets it; the audio path never looks at it.
  std::function<void()> afterStateLoad;

  // Block processing's per-piece lists and scratch, replaced at setup (while
  // processing is off) and used by the audio thread without a lock.
  std::vector<process::Channel> chunkInput;
  std::vector<process::Channel> chunkOutput;
  std::vector<midi::Event> blockEvents;
  std::vector<midi::Event> outputEvents;
  std::optional<bus::Info> noteOutputBus;  // shares event output bus 0's live flag
  std::vector<process::BusBuffers> chunkInputBuses;
  std::vector<process::BusBuffers> chunkOutputBuses;
  // The host's parameter points and events are read into these, so that
  // reading them allocates nothing.
  int32_t cSampleOffset = 0;
  double cValue = 0;
  abi::Event cEvent{};

 private:
  // Every context made, the current one last; older ones wait until no block
  // holds them (guarded by mu).
  std::vector<std::unique_ptr<process::Context>> contexts;
  std::atomic<int32_t> contextUsers{0};
  // Makes ctx current and frees the replaced contexts that no block holds.
  void publishContext(std::unique_ptr<process::Context> ctx);

  // Block processing (process.cc), all on the audio thread.
  void mapAudioBuffers(process::Context* ctx, const abi::ProcessData& data);
  void gatherInputEvents(abi::IEventList* list);
  void gatherParameterChanges(process::Context* ctx, abi::IParameterChanges* changes);
  void publishInputEvents(process::Context* ctx, int64_t start, int64_t end);
  void applyChangeGroup(process::Context* ctx, std::span<const process::ParameterChange> group);
  // Runs [start, end) as pieces no longer than the context's buffers.
  void runPieces(process::Context* ctx, int64_t start, int64_t end, abi::IEventList* out);
  void runPiece(process::Context* ctx, int64_t start, int64_t end, abi::IEventList* out);
  void sendOutputNotes(process::Context* ctx, abi::IEventList* out, int64_t start);

  friend std::unique_ptr<componentImpl> newComponent(std::shared_ptr<Processor> p);
};

// Null when the first process context cannot be allocated.
std::unique_ptr<componentImpl> newComponent(std::shared_ptr<Processor> p);

}  // namespace tovrak::plugin
