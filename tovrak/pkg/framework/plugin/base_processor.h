// The common part of a plug-in's processor: a parameter registry, a bus
// configuration and neutral answers to the Processor operations. A plug-in's
// processor derives from it and overrides what it defines itself, calling the
// base's Initialize and SetActive from its own.
#pragma once

#include <functional>
#include <memory>

#include "base/error.h"
#include "tovrak/pkg/framework/bus/bus.h"
#include "tovrak/pkg/framework/param/param.h"
#include "tovrak/pkg/plugin/processor.h"

namespace tovrak::plugin {

class BaseProcessor : public Processor {
 public:
  // Without a configuration the processor gets Stereo().
  explicit BaseProcessor(std::shared_ptr<bus::Configuration> buses = nullptr);

  bus::Configuration* GetBuses() override { return buses.get(); }
  int32_t GetLatencySamples() override { return 0; }
  param::Registry* GetParameters() override { return params.get(); }
  int32_t GetTailSamples() override { return 0; }
  // Stores the sample rate first, then runs the initialise hook.
  base::Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // Processes nothing: a processor that makes sound overrides it.
  void ProcessAudio(process::Context* ctx) override {}
  // Deactivation runs the reset hook before the activation hook.
  base::Error SetActive(bool active) override;

  void OnReset(std::function<void()> hook) { onReset = std::move(hook); }
  const std::shared_ptr<param::Registry>& Parameters() const { return params; }
  double SampleRate() const { return sampleRate; }

 protected:
  std::shared_ptr<param::Registry> params;
  std::shared_ptr<bus::Configuration> buses;
  double sampleRate = 0;
  std::function<base::Error(double sampleRate, int32_t maxBlockSize)> onInitialize;
  std::function<base::Error(bool active)> onSetActive;
  std::function<void()> onReset;
};

std::shared_ptr<BaseProcessor> NewBaseProcessor(std::shared_ptr<bus::Configuration> buses = nullptr);

}  // namespace tovrak::plugin
