// Concurrent first requests for the radix-8 ladder's group lists. A process of
// its own, so every slot starts unbuilt; also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "fft/internal/kernels/radix8_ladder.h"

namespace fft::kernels {
namespace {

TEST(Radix8GroupIndicesConcurrencyTest, RacingFirstCallsShareOneListPerSize) {
  constexpr int kThreads = 8;
  std::vector<std::int64_t> sizes;
  for (std::int64_t n = radix8MinSize; n <= radix8MaxSize; n *= 2) sizes.push_back(n);

  // seen[t][i]: what thread t got for sizes[i]. Each thread walks the sizes
  // from a different starting point, so first calls for one size race while
  // other sizes are being built.
  std::vector<std::vector<std::span<const std::int32_t>>> seen(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::span<const std::int32_t>>& mine = seen[static_cast<std::size_t>(t)];
      mine.resize(sizes.size());
      start.arrive_and_wait();
      for (std::size_t k = 0; k < sizes.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t)) % sizes.size();
        mine[i] = radix8GroupIndices(sizes[i]);
      }
    });
  }
  for (std::thread& th : threads) th.join();

  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::span<const std::int32_t> first = seen[0][i];
    ASSERT_EQ(first.size(), static_cast<std::size_t>(sizes[i] / 8)) << "n = " << sizes[i];
    for (int t = 1; t < kThreads; ++t) {
      EXPECT_EQ(seen[static_cast<std::size_t>(t)][i].data(), first.data()) << "n = " << sizes[i] << ", thread " << t;
      EXPECT_EQ(seen[static_cast<std::size_t>(t)][i].size(), first.size());
    }
    // Built once: a later call still returns the same list.
    EXPECT_EQ(radix8GroupIndices(sizes[i]).data(), first.data());
    for (std::int32_t g : first) EXPECT_LT(g, sizes[i] / 8);
  }
}

}  // namespace
}  // namespace fft::kernels
