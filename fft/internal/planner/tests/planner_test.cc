/*
 * Tests planner start-up. After Init, both name maps hold one entry per named strategy and agree
 * in both directions, KernelAuto has no name, and the wisdom store is empty. A second Init must
 * leave every pointer unchanged, which shows the setup ran once.
 */
#include "fft/internal/planner/planner.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace fft::planner {
namespace {

using fftypes::KernelStrategy;

// Every strategy but Auto has one name of its own, and the reverse map
// answers it back.
TEST(PlannerInitTest, NamesInBothDirections) {
  Init();
  ASSERT_NE(strategyAlgorithmNames, nullptr);
  ASSERT_NE(algorithmNameStrategies, nullptr);
  const KernelStrategy named[] = {
      fftypes::KernelDIT,       fftypes::KernelStockham,   fftypes::KernelSixStep,  fftypes::KernelBluestein,
      fftypes::KernelRecursive, fftypes::KernelSplitRadix, fftypes::KernelFourStep, fftypes::KernelMixedRadix,
  };
  EXPECT_EQ(strategyAlgorithmNames->size(), std::size(named));
  EXPECT_EQ(algorithmNameStrategies->size(), std::size(named));
  for (KernelStrategy s : named) {
    ASSERT_EQ(strategyAlgorithmNames->count(s), 1u) << s;
    const std::string& name = strategyAlgorithmNames->at(s);
    EXPECT_FALSE(name.empty()) << s;
    EXPECT_EQ(algorithmNameStrategies->at(name), s) << name;
  }
  // The one name that is not the strategy's own word.
  EXPECT_EQ(strategyAlgorithmNames->at(fftypes::KernelDIT), "dit_fallback");
  EXPECT_EQ(strategyAlgorithmNames->count(fftypes::KernelAuto), 0u);
  // A strategy value cast from 4 has no name either.
  EXPECT_EQ(strategyAlgorithmNames->count(static_cast<KernelStrategy>(4)), 0u);
}

TEST(PlannerInitTest, WisdomStoreStartsEmptyAndInitRunsOnce) {
  Init();
  ASSERT_NE(wisdom, nullptr);
  EXPECT_TRUE(wisdom->entries.empty());
  // The pointers are saved before the second Init, so any rebuild would show up as a changed
  // address.
  const auto* names = strategyAlgorithmNames;
  Wisdom* w = wisdom;
  Init();
  EXPECT_EQ(strategyAlgorithmNames, names);
  EXPECT_EQ(wisdom, w);
  EXPECT_TRUE(NewWisdom()->entries.empty());
}

}  // namespace
}  // namespace fft::planner
