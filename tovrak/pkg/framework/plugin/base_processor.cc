/*
 * Implements the base processor's constructor, its hook-driven Initialize and SetActive, and a
 * factory that builds it on the heap.
 */
#include "tovrak/pkg/framework/plugin/base_processor.h"

namespace tovrak::plugin {

// A null configuration is replaced by Stereo(), so a processor built without one still has buses.
BaseProcessor::BaseProcessor(std::shared_ptr<bus::Configuration> b)
    : params(param::NewRegistry()), buses(b ? std::move(b) : bus::Stereo()) {}

base::Error BaseProcessor::Initialize(double rate, int32_t maxBlockSize) {
  // Because the rate is stored before the hook runs, it is kept even when the hook fails.
  sampleRate = rate;
  if (onInitialize) return onInitialize(rate, maxBlockSize);
  return {};
}

base::Error BaseProcessor::SetActive(bool active) {
  // Activation skips the reset hook.
  if (!active && onReset) onReset();
  if (onSetActive) return onSetActive(active);
  return {};
}

std::shared_ptr<BaseProcessor> NewBaseProcessor(std::shared_ptr<bus::Configuration> buses) {
  return std::make_shared<BaseProcessor>(std::move(buses));
}

}  // namespace tovrak::plugin
