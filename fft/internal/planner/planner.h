// The planner's load-time state: the names of the transform strategies in
// both directions and an empty wisdom store. No planning runs in this module.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::planner {

// Remembered planning decisions by problem key.
struct Wisdom {
  std::unordered_map<std::string, fftypes::KernelStrategy> entries;
};

// A wisdom store with an empty map of entries.
std::unique_ptr<Wisdom> NewWisdom();

// Filled by Init and not changed afterwards; null before Init. KernelAuto has
// no name.
extern const std::unordered_map<fftypes::KernelStrategy, std::string>* strategyAlgorithmNames;
extern const std::unordered_map<std::string, fftypes::KernelStrategy>* algorithmNameStrategies;
extern Wisdom* wisdom;

// Package start-up: the strategy names, their reverse map, then the wisdom
// store. Runs once.
void Init();

}  // namespace fft::planner
