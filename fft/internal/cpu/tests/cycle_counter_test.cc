#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/cpu/cpu_internal.h"

namespace fft::cpu {
namespace {

TEST(CycleCounterTest, CounterAdvances) {
  const std::uint64_t a = ReadCycleCounter();
  const std::uint64_t b = readCycleCounter();
  EXPECT_GT(b, a);
}

// The only test that pays for the calibration; it runs it once.
TEST(CycleCounterTest, InitCalibratesOnceForAtLeastTenMilliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  const std::uint64_t c0 = ReadCycleCounter();
  Init();
  const std::uint64_t c1 = ReadCycleCounter();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  EXPECT_GE(elapsed, 10'000'000);
  EXPECT_EQ(counterFrequencyHz.load(), 0);

  // The calibrated rate is the truncated rate seen around Init, within the
  // slack of two measurements over slightly different spans.
  const double ghz = static_cast<double>(c1 - c0) / static_cast<double>(elapsed);
  const auto rate = static_cast<double>(cyclesPerNanosecond.load());
  EXPECT_LE(rate, ghz * 1.5);
  EXPECT_GE(rate, std::floor(ghz / 1.5));

  // A second Init must not calibrate again.
  const std::int64_t calibrated = cyclesPerNanosecond.load();
  cyclesPerNanosecond.store(-7);
  Init();
  EXPECT_EQ(cyclesPerNanosecond.load(), -7);
  cyclesPerNanosecond.store(calibrated);
}

}  // namespace
}  // namespace fft::cpu
