#include "fft/internal/planner/planner.h"

#include <gtest/gtest.h>

namespace fft::planner {
namespace {

using fftypes::KernelStrategy;

TEST(PlannerInitTest, NamesInBothDirections) {
  Init();
  ASSERT_NE(strategyAlgorithmNames, nullptr);
  ASSERT_NE(algorithmNameStrategies, nullptr);
  const struct {
    KernelStrategy strategy;
    const char* name;
  } cases[] = {
      {fftypes::KernelDIT, "dit_fallback"},    {fftypes::KernelStockham, "stockham"},
      {fftypes::KernelSixStep, "sixstep"},     {fftypes::KernelBluestein, "bluestein"},
      {fftypes::KernelRecursive, "recursive"}, {fftypes::KernelSplitRadix, "splitradix"},
      {fftypes::KernelFourStep, "fourstep"},   {fftypes::KernelMixedRadix, "mixedradix"},
  };
  EXPECT_EQ(strategyAlgorithmNames->size(), 8u);
  EXPECT_EQ(algorithmNameStrategies->size(), 8u);
  for (const auto& c : cases) {
    EXPECT_EQ(strategyAlgorithmNames->at(c.strategy), c.name);
    EXPECT_EQ(algorithmNameStrategies->at(c.name), c.strategy);
  }
  EXPECT_EQ(strategyAlgorithmNames->count(fftypes::KernelAuto), 0u);
  EXPECT_EQ(strategyAlgorithmNames->count(static_cast<KernelStrategy>(4)), 0u);
}

TEST(PlannerInitTest, WisdomStoreStartsEmptyAndInitRunsOnce) {
  Init();
  ASSERT_NE(wisdom, nullptr);
  EXPECT_TRUE(wisdom->entries.empty());
  const auto* names = strategyAlgorithmNames;
  Wisdom* w = wisdom;
  Init();
  EXPECT_EQ(strategyAlgorithmNames, names);
  EXPECT_EQ(wisdom, w);
  EXPECT_TRUE(NewWisdom()->entries.empty());
}

}  // namespace
}  // namespace fft::planner
