/*
 * Sets up the planner's process-wide tables. Init builds the strategy-to-name map, derives the
 * name-to-strategy map from it, and then creates an empty wisdom store, publishing each one
 * through a namespace pointer. std::call_once makes repeated or concurrent Init calls run this
 * setup a single time.
 */
#include "fft/internal/planner/planner.h"

#include <mutex>

namespace fft::planner {

using fftypes::KernelStrategy;

const std::unordered_map<KernelStrategy, std::string>* strategyAlgorithmNames = nullptr;
const std::unordered_map<std::string, KernelStrategy>* algorithmNameStrategies = nullptr;
Wisdom* wisdom = nullptr;

namespace {
constinit std::once_flag initOnce;
}  // namespace

std::unique_ptr<Wisdom> NewWisdom() { return std::make_unique<Wisdom>(); }

void Init() {
  std::call_once(initOnce, [] {
    // Never freed: the maps are read for the life of the process.
    auto* names = new std::unordered_map<KernelStrategy, std::string>{
        {fftypes::KernelDIT, "dit_fallback"},   {fftypes::KernelStockham, "stockham"},
        {fftypes::KernelSixStep, "sixstep"},    {fftypes::KernelBluestein, "bluestein"},
        {fftypes::KernelRecursive, "recursive"}, {fftypes::KernelSplitRadix, "splitradix"},
        {fftypes::KernelFourStep, "fourstep"},  {fftypes::KernelMixedRadix, "mixedradix"},
    };
    strategyAlgorithmNames = names;
    auto* reverse = new std::unordered_map<std::string, KernelStrategy>();
    reverse->reserve(names->size());
    // Derived from the forward map, so each name maps back to its own strategy.
    for (const auto& [strategy, name] : *names) reverse->emplace(name, strategy);
    algorithmNameStrategies = reverse;
    // Released from its unique_ptr and never freed, like the maps.
    wisdom = NewWisdom().release();
  });
}

}  // namespace fft::planner
