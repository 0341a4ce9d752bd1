// Transforms on many threads at once share the stage-table caches; also run
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/scratch.h"
#include "fft/internal/fft/tests/engine_testing.h"

namespace fft::fft {
namespace {

using namespace enginetest;

constexpr int kThreads = 6;

template <class T>
std::vector<std::vector<T>> RunOnThreads(const std::vector<std::vector<std::int64_t>>& plans) {
  // One slot per thread, plan and direction, at (t·plans + p)·2 + inverse, so the threads write
  // disjoint elements and need no lock; with 4 plans, thread 1's inverse of plan 2 lands in slot
  // (4 + 2)·2 + 1 = 13.
  std::vector<std::vector<T>> results(kThreads * plans.size() * 2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t p = 0; p < plans.size(); ++p) {
        // Seeding with p gives every thread the same signal for a plan, so the results of all
        // threads can be compared bit for bit.
        const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, ProductOf(plans[p]), p);
        for (int inverse = 0; inverse < 2; ++inverse) {
          results[(t * plans.size() + p) * 2 + inverse] = RunEngine<T>(x, plans[p], inverse != 0);
        }
        // A scratch buffer of the plan's size is taken, written and put back, so the scratch pool
        // is also used by every thread at once.
        auto scratch = getMRScratch64(ProductOf(plans[p]));
        scratch->View()[0] = {static_cast<float>(t), 0};
        mrScratchPool64->Put(std::move(scratch));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  return results;
}

TEST(EngineConcurrencyTest, ThreadsShareOneTablePerKey) {
  InitPackages();
  const std::vector<std::vector<std::int64_t>> plans = {{3, 4, 5, 2}, {11, 11}, {2, 3, 5, 7, 11}, {8, 8, 4}};
  const auto r64 = RunOnThreads<complex64>(plans);
  const auto r128 = RunOnThreads<complex128>(plans);
  const std::size_t perThread = plans.size() * 2;
  // Slot i is checked against thread 0's slot i % perThread, which holds the same plan and
  // direction; with perThread 8, slot 13 is compared with slot 5.
  for (std::size_t i = perThread; i < r64.size(); ++i) {
    ct::ExpectSameBits<complex64>(r64[i], r64[i % perThread], "complex64 result " + std::to_string(i));
    ct::ExpectSameBits<complex128>(r128[i], r128[i % perThread], "complex128 result " + std::to_string(i));
  }
  // One table per (n, radix, direction) of at least 64 multiplications:
  // (120, 3), (121, 11), (2310, 2), (1155, 3), (385, 5), (256, 8), and
  // (77, 7) where the processor has AVX2 and FMA.
  const cpu::Features f = cpu::DetectFeatures();
  const std::size_t keys = f.HasAVX2 && f.HasFMA ? 7 : 6;
  // Twice the keys, since each key gets one forward and one inverse table.
  EXPECT_EQ(stageTwiddleCache64->Size(), 2 * keys);
  EXPECT_EQ(stageTwiddleCache128->Size(), 2 * keys);
}

}  // namespace
}  // namespace fft::fft
