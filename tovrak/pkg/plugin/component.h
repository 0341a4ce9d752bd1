// One plug-in instance as the callback layer sees it (Component), and its
// only implementation, componentImpl: the single object behind the
// instance's component, audio-processor and edit-controller faces.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/pkg/framework/bus/bus.h"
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

class componentImpl final : public Component {
 public:
  explicit componentImpl(std::shared_ptr<Processor> p);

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

  std::shared_ptr<Processor> processor;
  HostCallObserver* hostCallObserver = nullptr;  // the processor itself, looked up once
  std::unique_ptr<factoryPrograms> programs;     // set after creation when the processor offers them
  bus::Configuration* busConfig = nullptr;       // taken at Initialize or SetupProcessing
  std::atomic<uint64_t> sampleRateBits{0};
  std::atomic<bool> processing{false};
  int32_t maxBlockSize = defaultMaxBlockSize;
  bool active = false;
  bool terminated = false;
  std::mutex mu;  // serialises setup, activation and termination
  componentWrapper* wrapper = nullptr;
};

std::unique_ptr<componentImpl> newComponent(std::shared_ptr<Processor> p);

}  // namespace tovrak::plugin
